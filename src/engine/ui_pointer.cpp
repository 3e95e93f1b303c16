// Event triggers, delivery of pointer events up the parents, and the hit list under a point.
#include "engine/ui_pointer.h"

#include <algorithm>

#include "engine/ui_rect.h"

namespace orv {
namespace {

bool Handles(const Object& object, PointerEventType type) {
  for (auto& c : object.Components()) {
    if (auto* trigger = dynamic_cast<const EventTrigger*>(c.get())) {
      auto& entries = trigger->entries;
      if (std::any_of(entries.begin(), entries.end(), [&](auto& e) { return e.type == type; })) return true;
    }
    if (type == PointerEventType::Click &&
        (dynamic_cast<const Button*>(c.get()) || dynamic_cast<const Toggle*>(c.get())))
      return true;
  }
  return false;
}

bool IsRaycastTarget(const Object& object) {
  for (auto& c : object.Components())
    if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget) return true;
  return false;
}

bool LetsRaycastsThrough(const Object& object) {
  for (auto& c : object.Components())
    if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && !group->blocksRaycasts) return true;
  return false;
}

// Hits in and below a canvas element in drawing order: parents before children, children in
// order. Objects without a rectangle end the canvas's tree.
void CollectHits(Object& object, Vec2 point, std::vector<Object*>& hits) {
  RectTransform* rect = object.GetRectTransform();
  if (!rect || !object.ActiveInHierarchy() || LetsRaycastsThrough(object)) return;
  if (IsRaycastTarget(object) && rect->ScreenRect().Contains(point)) hits.push_back(&object);
  for (int i = 0; i < rect->ChildCount(); ++i) CollectHits(rect->GetChild(i).GetObject(), point, hits);
}

}  // namespace

void EventTrigger::Add(PointerEventType type, std::function<void()> listener) {
  entries.push_back({.type = type});
  entries.back().callback.AddListener(std::move(listener));
}

// By index and with a watch on the trigger: a callback may add entries or destroy the trigger.
void EventTrigger::Raise(PointerEventType type) const {
  Ref<EventTrigger> self(const_cast<EventTrigger*>(this));
  for (size_t i = 0; self && i < entries.size(); ++i)
    if (entries[i].type == type) entries[i].callback.Invoke();
}

Object* PointerHandlerOf(Object& target, PointerEventType type) {
  for (Transform* t = &target.GetTransform(); t; t = t->Parent())
    if (Handles(t->GetObject(), type)) return &t->GetObject();
  return nullptr;
}

namespace {
Vec2 eventPosition;
}  // namespace

Vec2 PointerEventPosition() { return eventPosition; }

void SendPointerEvent(Object& target, PointerEventType type) {
  RectTransform* rect = target.GetRectTransform();
  Rect r = rect ? rect->ScreenRect() : Rect{};
  SendPointerEvent(target, type, {r.x + r.width / 2, r.y + r.height / 2});
}

// The handling object's components take the event in their order on it. A handler may send
// events of its own, so the point of this one is put back afterwards.
void SendPointerEvent(Object& target, PointerEventType type, Vec2 screenPoint) {
  Object* handler = PointerHandlerOf(target, type);
  if (!handler) return;
  struct Restore {
    Vec2 saved = eventPosition;
    ~Restore() { eventPosition = saved; }
  } restore;
  eventPosition = screenPoint;
  std::vector<Ref<Component>> components;
  for (auto& c : handler->Components()) components.emplace_back(c.get());
  for (auto& c : components) {
    if (auto* trigger = dynamic_cast<EventTrigger*>(c.get())) trigger->Raise(type);
    if (type != PointerEventType::Click) continue;
    if (auto* button = dynamic_cast<Button*>(c.get())) button->Press();
    if (auto* toggle = dynamic_cast<Toggle*>(c.get())) toggle->Press();
  }
}

// Canvases by sort order, higher first; equal orders, and elements within a canvas, later drawn
// first.
std::vector<Object*> RaycastUI(Scene& scene, Vec2 screenPoint) {
  struct Layer {
    int32_t sortOrder;
    std::vector<Object*> hits;
  };
  std::vector<Layer> layers;
  scene.ForEachLiveObject([&](Object& object) {
    RectTransform* rect = object.GetRectTransform();
    if (!rect || RectParent(*rect) || !object.ActiveInHierarchy()) return;
    auto* canvas = object.GetComponent<Canvas>();
    if (!canvas || canvas->worldSpace) return;
    Layer layer{canvas->sortOrder, {}};
    CollectHits(object, screenPoint, layer.hits);
    layers.push_back(std::move(layer));
  });
  std::reverse(layers.begin(), layers.end());
  std::stable_sort(layers.begin(), layers.end(), [](auto& a, auto& b) { return a.sortOrder > b.sortOrder; });
  std::vector<Object*> hits;
  for (auto& layer : layers) hits.insert(hits.end(), layer.hits.rbegin(), layer.hits.rend());
  return hits;
}

std::vector<Object*> CanvasHits(Object& canvasRoot, Vec2 point) {
  std::vector<Object*> hits;
  CollectHits(canvasRoot, point, hits);
  std::reverse(hits.begin(), hits.end());
  return hits;
}

std::vector<Object*> RaycastUI(Vec2 screenPoint) {
  if (!HasCurrentScene()) return {};
  return RaycastUI(CurrentScene(), screenPoint);
}

}  // namespace orv

// Event triggers, delivery of pointer events up the parents, and the hit list under a point.
#include "engine/ui/ui_pointer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/runtime.h"
#include "engine/services/app_context.h"
#include "engine/ui/ui_rect.h"

namespace orv {
namespace {

bool Handles(const Object& object, PointerEventType type) {
  for (auto& c : object.Components()) {
    if (auto* trigger = dynamic_cast<const EventTrigger*>(c.get())) {
      auto& entries = trigger->entries;
      if (std::any_of(entries.begin(), entries.end(), [&](auto& e) { return e.type == type; })) return true;
    }
    if (type == PointerEventType::Click &&
        (dynamic_cast<const Button*>(c.get()) || dynamic_cast<const Toggle*>(c.get()) ||
         dynamic_cast<const InputField*>(c.get())))
      return true;
  }
  return false;
}

bool IsHitTarget(const Object& object) {
  for (auto& c : object.Components())
    if (auto* g = dynamic_cast<const Visual*>(c.get()); g && g->hitTarget) return true;
  return false;
}

bool LetsInputThrough(const Object& object) {
  for (auto& c : object.Components())
    if (auto* group = dynamic_cast<const PanelGroup*>(c.get()); group && !group->blocksInput) return true;
  return false;
}

bool Clips(const Object& object) { return object.GetComponent<RectMask>() || object.GetComponent<ScrollView>(); }

// Hits in and below a canvas element in drawing order: parents before children, children in
// order. Objects without a rectangle end the canvas's tree. Below a mask only the part inside
// it can be hit, so a subtree whose mask misses the point has no hits.
void CollectHits(Object& object, Vec2 point, std::vector<Object*>& hits) {
  PanelRect* rect = object.GetPanelRect();
  if (!rect || !object.ActiveInTree() || LetsInputThrough(object)) return;
  Rect r = rect->ScreenRect();
  bool inside = r.Contains(point);
  if (!inside && Clips(object)) return;
  if (inside && IsHitTarget(object)) hits.push_back(&object);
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
  PanelRect* rect = target.GetPanelRect();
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
    if (auto* field = dynamic_cast<InputField*>(c.get())) field->Press();
  }
}

namespace {

// The one the renderer draws last: the highest depth, the later of equal ones.
const Camera* TopCamera(Scene& scene) {
  const Camera* top = nullptr;
  scene.ForEachLiveObject([&](Object& object) {
    auto* camera = object.GetComponent<Camera>();
    if (camera && object.ActiveInTree() && (!top || camera->depth >= top->depth)) top = camera;
  });
  return top;
}

// The camera view's half extents at one unit ahead, as the renderer projects: the vertical
// field of view over the screen's height, the screen's aspect.
Vec2 HalfView(const Camera& camera, Vec2 screen) {
  float halfHeight = std::tan(camera.fieldOfView * std::numbers::pi_v<float> / 360.f);
  return {halfHeight * screen.x / screen.y, halfHeight};
}

// Through the point, the camera looking along its forward. In stereo the eyes' views lie behind
// lenses, so any touch points where the reticle does: the middle of the view.
Vec3 ScreenRayDirection(const Camera& camera, Vec2 screenPoint, Vec2 screen, bool stereo) {
  if (stereo) return Normalized(camera.GetTransform().Forward());
  Vec2 half = HalfView(camera, screen);
  Vec3 local{(2 * screenPoint.x / screen.x - 1) * half.x, (2 * screenPoint.y / screen.y - 1) * half.y, 1};
  return Normalized(camera.GetTransform().Rotation() * local);
}

// Where the camera draws a world point; none behind its near plane.
std::optional<Vec2> ProjectToScreen(const Camera& camera, Vec3 point, Vec2 screen) {
  Transform& t = camera.GetTransform();
  Vec3 local = t.Rotation().Inverse() * (point - t.Position());
  if (local.z < camera.nearClip) return std::nullopt;
  Vec2 half = HalfView(camera, screen);
  return Vec2{(local.x / local.z / half.x + 1) * screen.x / 2, (local.y / local.z / half.y + 1) * screen.y / 2};
}

const Camera* CameraOf(Scene& scene, const Canvas& canvas) {
  const Camera* camera = canvas.camera ? canvas.camera.get() : TopCamera(scene);
  return camera && camera->GetObject().ActiveInTree() ? camera : nullptr;
}

bool IsCanvasRoot(Object& object) {
  PanelRect* rect = object.GetPanelRect();
  return rect && !RectParent(*rect) && object.ActiveInTree() && object.GetComponent<Canvas>();
}

// Each canvas's hits stay together, front-most first; the canvases nearest first.
std::vector<Object*> WorldHits(Scene& scene, Vec2 screenPoint) {
  Runtime& runtime = Runtime::Current();
  Vec2 screen = runtime.ScreenSize();
  if (screen.x <= 0 || screen.y <= 0) return {};
  bool stereo = runtime.Context().XrStereoOn();
  std::vector<WorldCanvasHits> met;
  scene.ForEachLiveObject([&](Object& object) {
    if (!IsCanvasRoot(object) || !object.GetComponent<Canvas>()->worldSpace) return;
    const Camera* camera = CameraOf(scene, *object.GetComponent<Canvas>());
    if (!camera) return;
    Vec3 direction = ScreenRayDirection(*camera, screenPoint, screen, stereo);
    auto hits = RayCanvasHits(object, camera->GetTransform().Position(), direction, camera->farClip);
    if (hits && !hits->elements.empty()) met.push_back(std::move(*hits));
  });
  std::stable_sort(met.begin(), met.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
  std::vector<Object*> hits;
  for (auto& canvas : met) hits.insert(hits.end(), canvas.elements.begin(), canvas.elements.end());
  return hits;
}

// Screen canvases by sort order, higher first; equal orders, and elements within a canvas, later
// drawn first.
std::vector<Object*> ScreenHits(Scene& scene, Vec2 screenPoint, bool behindWorld) {
  struct Layer {
    int32_t sortOrder;
    std::vector<Object*> hits;
  };
  std::vector<Layer> layers;
  scene.ForEachLiveObject([&](Object& object) {
    if (!IsCanvasRoot(object)) return;
    auto* canvas = object.GetComponent<Canvas>();
    if (canvas->worldSpace || canvas->behindWorld != behindWorld) return;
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

// The part of a screen canvas element that its masks and the screen leave.
Rect ShownOnScreen(PanelRect& rect, Vec2 screen) {
  Rect shown = rect.ScreenRect().Intersect({0, 0, screen.x, screen.y});
  for (PanelRect* up = RectParent(rect); up; up = RectParent(*up))
    if (Clips(up->GetObject())) shown = shown.Intersect(up->ScreenRect());
  return shown;
}

// The screen box of a world canvas element's corners, cut to the screen; none when a corner lies
// behind the camera.
std::optional<Rect> ShownFromWorld(Scene& scene, PanelRect& rect, Object& root, Vec2 screen) {
  const Camera* camera = CameraOf(scene, *root.GetComponent<Canvas>());
  if (!camera) return std::nullopt;
  Transform& t = root.GetTransform();
  Vec3 scale = t.WorldScale();
  Rect r = rect.ScreenRect();
  Vec2 lo{screen.x, screen.y}, hi{0, 0};
  for (Vec2 corner : {Vec2{r.x, r.y}, Vec2{r.x + r.width, r.y}, Vec2{r.x, r.y + r.height},
                      Vec2{r.x + r.width, r.y + r.height}}) {
    auto p = ProjectToScreen(*camera, t.Position() + t.Rotation() * Vec3{corner.x * scale.x, corner.y * scale.y, 0}, screen);
    if (!p) return std::nullopt;
    lo = {std::min(lo.x, p->x), std::min(lo.y, p->y)};
    hi = {std::max(hi.x, p->x), std::max(hi.y, p->y)};
  }
  return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}.Intersect({0, 0, screen.x, screen.y});
}

}  // namespace

// Screen canvases in front of the world, the world canvases, then those behind the world.
std::vector<Object*> ElementsUnder(Scene& scene, Vec2 screenPoint) {
  std::vector<Object*> hits = ScreenHits(scene, screenPoint, false);
  for (bool behind : {false, true}) {
    auto more = behind ? ScreenHits(scene, screenPoint, true) : WorldHits(scene, screenPoint);
    hits.insert(hits.end(), more.begin(), more.end());
  }
  return hits;
}

std::optional<Vec2> VisibleCentre(Object& element) {
  PanelRect* rect = element.GetPanelRect();
  if (!rect || !element.ActiveInTree() || !HasCurrentScene()) return std::nullopt;
  Runtime& runtime = Runtime::Current();
  Vec2 screen = runtime.ScreenSize();
  PanelRect* top = rect;
  while (PanelRect* up = RectParent(*top)) top = up;
  auto* canvas = top->GetObject().GetComponent<Canvas>();
  if (!canvas || screen.x <= 0 || screen.y <= 0) return std::nullopt;
  std::optional<Rect> shown;
  if (!canvas->worldSpace) shown = ShownOnScreen(*rect, screen);
  else if (runtime.Context().XrStereoOn()) return Vec2{screen.x / 2, screen.y / 2};
  else shown = ShownFromWorld(CurrentScene(), *rect, top->GetObject(), screen);
  if (!shown || shown->width <= 0 || shown->height <= 0) return std::nullopt;
  return Vec2{shown->x + shown->width / 2, shown->y + shown->height / 2};
}

std::vector<Object*> CanvasHits(Object& canvasRoot, Vec2 point) {
  std::vector<Object*> hits;
  CollectHits(canvasRoot, point, hits);
  std::reverse(hits.begin(), hits.end());
  return hits;
}

std::optional<WorldCanvasHits> RayCanvasHits(Object& canvasRoot, Vec3 origin, Vec3 direction, float maxDistance) {
  Transform& t = canvasRoot.GetTransform();
  Quat undo = t.Rotation().Inverse();
  Vec3 o = undo * (origin - t.Position());
  Vec3 d = undo * direction;
  if (std::abs(d.z) < 1e-6f) return std::nullopt;
  float along = -o.z / d.z;
  if (along <= 0 || along > maxDistance) return std::nullopt;
  Vec3 scale = t.WorldScale();
  if (std::abs(scale.x) < 1e-9f || std::abs(scale.y) < 1e-9f) return std::nullopt;
  Vec3 p = o + d * along;
  return WorldCanvasHits{along, CanvasHits(canvasRoot, {p.x / scale.x, p.y / scale.y})};
}

std::vector<Object*> ElementsUnder(Vec2 screenPoint) {
  if (!HasCurrentScene()) return {};
  return ElementsUnder(CurrentScene(), screenPoint);
}

}  // namespace orv

#include "engine/ui/ui_event_system.h"

#include "engine/ui/ui_pointer.h"
#include "engine/ui/ui_text_entry.h"
#include "platform/input.h"

namespace orv {
namespace {

// Lives on the scene's hidden root, so it goes with the scene and no hook ever runs on it.
class TouchPointer : public Component {
  ORV_COMPONENT(TouchPointer)

 public:
  bool down = false;
  int32_t touchId = 0;
  Ref<Object> pressed;
  Ref<Object> hovered;
};
ORV_COMPONENT_FIELDS(TouchPointer);

TouchPointer& PointerOf(Scene& scene) {
  auto* pointer = scene.Root().GetComponent<TouchPointer>();
  return pointer ? *pointer : scene.Root().AddComponent<TouchPointer>();
}

Object* FrontHit(Scene& scene, Vec2 point) {
  auto hits = ElementsUnder(scene, point);
  return hits.empty() ? nullptr : hits.front();
}

void Hover(TouchPointer& pointer, Object* now) {
  if (pointer.hovered.get() == now) return;
  Ref<Object> left = pointer.hovered;
  Ref<Object> entered(now);
  pointer.hovered = entered;
  if (left) SendPointerEvent(*left, PointerEventType::Exit);
  if (entered) SendPointerEvent(*entered, PointerEventType::Enter);
}

// A click goes where the press went, when the finger lifts over the object that would take a
// click there too (a button's label or picture counts as the button). The state is settled
// before the first event, since a handler may end the scene.
void Release(TouchPointer& pointer, Ref<Object> over, Vec2 point) {
  Ref<Object> pressed = pointer.pressed;
  Ref<Object> left = pointer.hovered;
  pointer.down = false;
  pointer.pressed = nullptr;
  pointer.hovered = nullptr;
  if (pressed) {
    Object* clicked = PointerHandlerOf(*pressed, PointerEventType::Click);
    SendPointerEvent(*pressed, PointerEventType::Up, point);
    if (clicked && pressed && over && PointerHandlerOf(*over, PointerEventType::Click) == clicked)
      SendPointerEvent(*pressed, PointerEventType::Click, point);
  }
  if (left) SendPointerEvent(*left, PointerEventType::Exit);
}

}  // namespace

void CancelPress(Scene& scene, Vec2 point) {
  TouchPointer& pointer = PointerOf(scene);
  if (pointer.down) Release(pointer, nullptr, point);
}

void DispatchTouches(Scene& scene) {
  Ref<TouchPointer> pointer(PointerOf(scene));
  bool touching = TouchCount() > 0;
  Touch touch = touching ? GetTouch(0) : Touch{};
  // A first finger that vanished without ending, or was replaced, ends its press without a click.
  if (pointer->down && (!touching || touch.id != pointer->touchId)) {
    Release(*pointer, nullptr, touch.position);
    if (!pointer) return;
  }
  if (!touching) return;
  Ref<Object> hit(FrontHit(scene, touch.position));
  switch (touch.phase) {
    case TouchPhase::Began:
      if (pointer->down) {
        Release(*pointer, nullptr, touch.position);
        if (!pointer) return;
      }
      PressedForEditing(scene, hit.get());
      pointer->down = true;
      pointer->touchId = touch.id;
      pointer->pressed = hit;
      Hover(*pointer, hit.get());
      if (pointer && hit) SendPointerEvent(*hit, PointerEventType::Down, touch.position);
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      if (pointer->down) Hover(*pointer, hit.get());
      break;
    case TouchPhase::Ended:
      if (pointer->down) Release(*pointer, hit, touch.position);
      break;
  }
}

}  // namespace orv

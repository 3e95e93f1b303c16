/*
 * Pointer events open and close a gesture, and OnFrame turns the touches into the magnitudes while
 * it lasts. pressed_ and travelled_ are kept past the pointer up, which lets a click that follows
 * it tell a tap from a drag; the next frame without an active touch clears pressed_.
 */
#include "showunit/inter_o_input_touch.h"

#include <cmath>
#include <vector>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace orv {
namespace {

float Distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

ORV_REGISTER_COMPONENT(InterOInputTouch);

void InterOInputTouch::OnCreate() {
  auto* trigger = GetComponent<EventTrigger>();
  if (!trigger) trigger = &GetObject().AddComponent<EventTrigger>();
  trigger->Add(PointerEventType::Down, [this] { OnPointerDown(); });
  trigger->Add(PointerEventType::Up, [this] { OnPointerUp(); });
  trigger->Add(PointerEventType::Click, [this] { OnPointerClick(PointerEventPosition()); });
}

void InterOInputTouch::OnPointerDown() {
  ActiveTouch = true;
  pressed_ = true;
  travelled_ = 0;
}

void InterOInputTouch::OnPointerUp() {
  ActiveTouch = false;
  MagnitudeTwoFinger = 0;
  MagnitudeOneFingerX = 0;
  MagnitudeOneFingerY = 0;
}

void InterOInputTouch::OnFrame() {
  if (!ActiveTouch) {
    pressed_ = false;  // the press ended, with or without a click
    return;
  }
  int count = TouchCount();
  if (count > 0) {
    Vec2 moved = GetTouch(0).deltaPosition;
    // Sums step lengths, not net displacement: 6 pixels out and 6 back make 12, which is over
    // kTapSlop.
    travelled_ += std::hypot(moved.x, moved.y);
  }
  if (count == 2) {
    Touch a = GetTouch(0), b = GetTouch(1);
    // Subtracting the deltas recovers last frame's positions. Fingers going from 100 to 120 pixels
    // apart give -20, so spreading is negative and pinching positive.
    float before = Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
    MagnitudeTwoFinger = before - Distance(a.position, b.position);
    MagnitudeOneFingerX = 0;
    MagnitudeOneFingerY = 0;
  } else if (count == 1) {
    Touch t = GetTouch(0);
    MagnitudeOneFingerX = t.deltaPosition.x;
    MagnitudeOneFingerY = t.deltaPosition.y;
  }
}

// Every element under the point, this surface included, is offered the tap. A click that ends a
// drag of this surface is no tap.
void InterOInputTouch::OnPointerClick(Vec2 screenPoint) {
  bool dragged = pressed_ && travelled_ > kTapSlop;
  pressed_ = false;
  if (dragged) return;
  // Collected as Refs and tested again before use, because a button's handler may remove elements
  // still waiting in the list.
  std::vector<Ref<Object>> hits;
  for (Object* o : ElementsUnder(screenPoint)) hits.emplace_back(o);
  for (auto& hit : hits) {
    if (!hit) continue;
    if (auto* button = hit->GetComponent<Button>())
      button->Press();
    else
      Log("Nothing");
  }
}

}  // namespace orv

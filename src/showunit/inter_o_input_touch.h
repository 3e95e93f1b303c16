// The full-screen touch surface of the show-unit viewer: turns the touches of a gesture into the
// three per-frame values that InterOMovingObject applies (one-finger movement, two-finger pinch),
// and passes plain taps on to the buttons under it, since it lies over the interface.
//
// Does not: move anything itself, or track more than the gesture begun by a pointer down.
#pragma once

#include "platform/math.h"
#include "platform/scene.h"

namespace orv {

class InterOInputTouch : public Component {
  ORV_COMPONENT(InterOInputTouch)

 public:
  // A press that travels farther than this, in pixels, is a drag and not a tap.
  static constexpr float kTapSlop = 10;

  template <class V> void Reflect(V& v) {
    v.Field("ActiveTouch", ActiveTouch);
    v.Field("MagnitudeTwoFinger", MagnitudeTwoFinger);
    v.Field("MagnitudeOneFingerX", MagnitudeOneFingerX);
    v.Field("MagnitudeOneFingerY", MagnitudeOneFingerY);
  }

  // Listens to the pointer events of its own object's event trigger (added when missing).
  void OnCreate() override;
  void OnFrame() override;

  void OnPointerDown();
  void OnPointerUp();
  // Presses every button under the tap's screen point, in hit order.
  void OnPointerClick(Vec2 screenPoint);

  bool ActiveTouch = false;
  float MagnitudeTwoFinger = 0;
  float MagnitudeOneFingerX = 0;
  float MagnitudeOneFingerY = 0;

 private:
  bool pressed_ = false;  // a press of this surface is under way (a click may end it)
  float travelled_ = 0;   // by the first finger since the press began
};

}  // namespace orv

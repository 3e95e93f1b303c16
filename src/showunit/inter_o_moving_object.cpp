/*
 * Turns the finger magnitudes read from InputTouchCanvas into changes of scale, heading and pivot
 * tilt, once a frame. Zoom comes first; a frame without one-finger movement ends before both
 * rotations. The zoom limits are multiplied by the carrier's scale before their first use, so they
 * then hold scaled values.
 */
#include "showunit/inter_o_input_touch.h"
#include "showunit/inter_o_moving_object.h"

#include <algorithm>

namespace orv {

ORV_REGISTER_COMPONENT(InterOMovingObject);

void InterOMovingObject::ScaleByCarrier() {
  float carrier = GetTransform().LocalScale().x;
  scaleMinMultiplier *= carrier;
  scaleMaxMultiplier *= carrier;
  scalingSpeed *= carrier;
  scaledByCarrier_ = true;
}

void InterOMovingObject::OnFrame() {
  if (!scaledByCarrier_) ScaleByCarrier();
  if (!InputTouchCanvas) return;
  const InterOInputTouch& input = *InputTouchCanvas;
  Transform* model = targetShowUnit ? &targetShowUnit->GetTransform() : nullptr;
  if (Zoom && input.MagnitudeTwoFinger != 0 && model) {
    scaling = input.MagnitudeTwoFinger * scalingSpeed;
    Vec3 s = model->LocalScale() - Vec3{scaling, scaling, scaling};
    auto clamp = [&](float v) { return std::clamp(v, scaleMinMultiplier, scaleMaxMultiplier); };
    model->SetLocalScale({clamp(s.x), clamp(s.y), clamp(s.z)});
  }
  if (input.MagnitudeOneFingerX == 0 && input.MagnitudeOneFingerY == 0) return;
  if (RotateX && model) {
    float d = input.MagnitudeOneFingerX * speedRotate;
    Vec3 e = model->LocalAngles();
    model->SetLocalAngles(isAr ? e + Vec3{0, 0, d} : e - Vec3{0, d, 0});
  }
  if (RotateY && CameraPivotNonAr) {
    Transform& pivot = *CameraPivotNonAr;
    float e = input.MagnitudeOneFingerY * speedRotate;
    pivot.SetAngles(pivot.Angles() - Vec3{e, 0, 0});
    float tilt = pivot.Angles().x;
    // Angles from 180 up count as negative: a pivot at 350 becomes -10 and is clamped to the lower
    // limit, not the upper one.
    if (tilt >= 180) tilt -= 360;
    pivot.SetAngles({std::clamp(tilt, rangeMinRotateY, rangeMaxRotateY), 0, 0});
  }
}

}  // namespace orv

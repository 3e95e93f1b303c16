// Turns and zooms the shown show unit by touch, and tilts the non-AR camera's pivot: every frame
// it applies the values of InterOInputTouch to the model set by the views. The views say which
// model and which view; the floor steps set the upper zoom limit.
#pragma once

#include "platform/scene.h"

namespace orv {

class InterOInputTouch;

class InterOMovingObject : public Component {
  ORV_COMPONENT(InterOMovingObject)

 public:
  template <class V> void Reflect(V& v) {
    v.Field("isTracking", isTracking);
    v.Field("isAr", isAr);
    v.Field("InputTouchCanvas", InputTouchCanvas);
    v.Field("targetShowUnit", targetShowUnit);
    v.Field("CameraPivotNonAr", CameraPivotNonAr);
    v.Field("scaleMaxMultiplier", scaleMaxMultiplier);
    v.Field("scaleMinMultiplier", scaleMinMultiplier);
    v.Field("scalingSpeed", scalingSpeed);
    v.Field("speedRotate", speedRotate);
    v.Field("rangeMinRotateY", rangeMinRotateY);
    v.Field("rangeMaxRotateY", rangeMaxRotateY);
    v.Field("scaleDefault", scaleDefault);
    v.Field("scaling", scaling);
    v.Field("startTime", startTime);
    v.Field("endTime", endTime);
    v.Field("swipeDistance", swipeDistance);
    v.Field("swipeTime", swipeTime);
    v.Field("startPos", startPos);
    v.Field("endPos", endPos);
    v.Field("RotateX", RotateX);
    v.Field("RotateY", RotateY);
    v.Field("Zoom", Zoom);
  }

  void OnFrame() override;

  bool isTracking = false;
  bool isAr = false;
  Ref<InterOInputTouch> InputTouchCanvas;
  Ref<Object> targetShowUnit;
  Ref<Transform> CameraPivotNonAr;
  float scaleMaxMultiplier = 1.25f;
  float scaleMinMultiplier = 0.5f;
  float scalingSpeed = 0.005f;
  float speedRotate = 0.2f;
  float rangeMinRotateY = 0;
  float rangeMaxRotateY = 60;
  float scaleDefault = 1;
  float scaling = 0;
  float startTime = 0;
  float endTime = 0;
  float swipeDistance = 0;
  float swipeTime = 0;
  Vec3 startPos;
  Vec3 endPos;
  bool RotateX = true;
  bool RotateY = true;
  bool Zoom = true;

 private:
  // The limits and speed scale with the carrier's size once, before the first frame.
  void ScaleByCarrier();
  bool scaledByCarrier_ = false;
};

}  // namespace orv

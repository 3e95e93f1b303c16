// The tour's look input: each frame it steers the tour camera by the view mode (one-finger drag
// turns, two-finger pinch zooms in touch mode; the head pose in gyro mode; nothing in VR mode,
// where the XR device layer moves the camera), and it takes presses on the tour's full-screen
// input panel, which end gyro mode or open the world menu in VR mode.
//
// Does not: choose the mode (VirtualTourManager), or read the touch phase.
#pragma once

#include "platform/scene.h"

namespace orv {

class VirtualTourManager;

class VirtualTourInput : public Component {
  ORV_COMPONENT(VirtualTourInput)

 public:
  static constexpr float kPitchLimit = 80;
  static constexpr float kMinFieldOfView = 40;
  static constexpr float kMaxFieldOfView = 90;

  template <class V> void Reflect(V& v) {
    v.Field("virtualTourManager", virtualTourManager);
    v.Field("myCamera", myCamera);
    v.Field("deltaMagnitude", deltaMagnitude);
    v.Field("defaultrot", defaultrot);
    v.Field("defaultpos", defaultpos);
    v.Field("SpeedTouch", SpeedTouch);
    v.Field("SpeedZoom", SpeedZoom);
    v.Handler("PanelInputTouch", &VirtualTourInput::PanelInputTouch);
    v.Handler("PanelInputClick", &VirtualTourInput::PanelInputClick);
  }

  void OnCreate() override;
  void OnFrame() override;

  // A press on the input panel.
  void PanelInputTouch();
  // A click on the input panel: nothing.
  void PanelInputClick() {}

  Ref<VirtualTourManager> virtualTourManager;
  Ref<Camera> myCamera;  // its parent node carries the yaw
  float deltaMagnitude = 0;
  Quat defaultrot;
  Vec3 defaultpos;
  float SpeedTouch = 0.3f;
  float SpeedZoom = 0.3f;

 private:
  void Drag(Vec2 delta);
  void Pinch();
};

}  // namespace orv

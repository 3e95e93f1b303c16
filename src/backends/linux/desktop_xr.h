// The XR device layer of the desktop window: a cardboard viewer whose head is the mouse. While
// the viewer is loaded and stereo is on, mouse motion turns the head (sideways for heading, up
// and down for pitch); the head never moves from the tracking origin. No window calls here: the
// window host feeds the motion.
#pragma once

#include "engine/xr/xr_device_base.h"

namespace orv {

class DesktopXr : public XrDeviceBase {
 public:
  static constexpr float kDegreesPerPixel = 0.2f;
  static constexpr float kPitchLimit = 85;  // short of straight up or down, where heading is lost

  DesktopXr() : XrDeviceBase({std::string(kCardboardDevice)}) {}

  Pose CentreEyeLocalPose() const override;
  void Recentre() override { yaw_ = 0; }

  // Relative mouse motion in window pixels, x to the right and y down.
  void MouseMoved(float dx, float dy);

 private:
  float yaw_ = 0;
  float pitch_ = 0;  // positive looks down
};

}  // namespace orv

/*
 * Mouse motion turns the head only while stereo is on, and the pose getter builds its rotation
 * from those two angles, the position staying zero.
 */
#include "backends/linux/desktop_xr.h"

#include <algorithm>
#include <cmath>

namespace orv {

Pose DesktopXr::CentreEyeLocalPose() const {
  if (!Loaded()) return {};
  return {{}, Quat::Euler({pitch_, yaw_, 0})};
}

void DesktopXr::MouseMoved(float dx, float dy) {
  if (!StereoEnabled()) return;
  yaw_ = std::remainder(yaw_ + dx * kDegreesPerPixel, 360.f);  // long turns stay precise
  pitch_ = std::clamp(pitch_ + dy * kDegreesPerPixel, -kPitchLimit, kPitchLimit);
}

}  // namespace orv

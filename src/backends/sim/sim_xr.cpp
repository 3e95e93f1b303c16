#include "backends/sim/sim_xr.h"

#include <cmath>
#include <numbers>

namespace orv {
namespace {

// The rotation about the vertical axis that turns forward into the head's heading.
Quat Heading(Quat rotation) {
  Vec3 forward = rotation * Vec3{0, 0, 1};
  if (std::abs(forward.x) < 1e-6f && std::abs(forward.z) < 1e-6f) return {};  // looking straight up or down
  float yaw = std::atan2(forward.x, forward.z) * 180.f / std::numbers::pi_v<float>;
  return Quat::AngleAxis(yaw, {0, 1, 0});
}

}  // namespace

Pose SimXr::CentreEyeLocalPose() const {
  if (!Loaded()) return {};
  Quat undo = origin_.rotation.Inverse();
  return {undo * (head_.position - origin_.position), undo * head_.rotation};
}

void SimXr::Restart() {
  LoadDevice("");
  origin_ = {};
}

void SimXr::Recentre() {
  origin_ = {head_.position, Heading(head_.rotation)};
  ++recentres_;
}

}  // namespace orv

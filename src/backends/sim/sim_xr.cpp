#include "backends/sim/sim_xr.h"

#include <cmath>
#include <numbers>

namespace orv {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// The rotation about the vertical axis that turns forward into the head's heading.
Quat Heading(Quat rotation) {
  Vec3 forward = rotation * Vec3{0, 0, 1};
  if (std::abs(forward.x) < 1e-6f && std::abs(forward.z) < 1e-6f) return {};  // looking straight up or down
  float yaw = std::atan2(forward.x, forward.z) * 180.f / std::numbers::pi_v<float>;
  return Quat::AngleAxis(yaw, {0, 1, 0});
}

}  // namespace

SimXr::SimXr(std::vector<std::string> deviceNames) : names_(std::move(deviceNames)) {}

Status SimXr::LoadDevice(std::string_view name) {
  if (name.empty()) {
    loaded_.clear();
    stereo_ = false;
    return {};
  }
  for (const auto& known : names_)
    if (SameIgnoringCase(known, name)) {
      loaded_ = known;
      return {};
    }
  return Status::Failure("no XR device named '" + std::string(name) + "'");
}

Pose SimXr::CentreEyeLocalPose() const {
  if (loaded_.empty()) return {};
  Quat undo = origin_.rotation.Inverse();
  return {undo * (head_.position - origin_.position), undo * head_.rotation};
}

void SimXr::Recentre() {
  origin_ = {head_.position, Heading(head_.rotation)};
  ++recentres_;
}

}  // namespace orv

// The simulated XR device layer: a list of known viewer names, a stereo switch and a head pose
// that the script sets; recentring works on that pose as a real viewer would.
#pragma once

#include <string>
#include <vector>

#include "engine/xr/xr_device_base.h"

namespace orv {

class SimXr : public XrDeviceBase {
 public:
  explicit SimXr(std::vector<std::string> deviceNames = {std::string(kCardboardDevice)})
      : XrDeviceBase(std::move(deviceNames)) {}

  Pose CentreEyeLocalPose() const override;
  void Recentre() override;

  // The head as the sensors see it, before recentring.
  void SetHeadPose(const Pose& pose) { head_ = pose; }
  int RecentreCount() const { return recentres_; }
  // As when the app is closed: no viewer loaded and no recentring kept; the head stays where it is.
  void Restart();

 private:
  Pose head_;
  Pose origin_;  // position and heading at the last recentring
  int recentres_ = 0;
};

}  // namespace orv

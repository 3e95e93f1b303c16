// The simulated XR device layer: a list of known viewer names, a stereo switch and a head pose
// that the script sets; recentring works on that pose as a real viewer would.
#pragma once

#include <string>
#include <vector>

#include "platform/xr.h"

namespace orv {

class SimXr : public XrDevices {
 public:
  explicit SimXr(std::vector<std::string> deviceNames = {std::string(kCardboardDevice)});

  std::string LoadedDeviceName() const override { return loaded_; }
  Status LoadDevice(std::string_view name) override;
  bool StereoEnabled() const override { return stereo_; }
  void SetStereoEnabled(bool enabled) override { stereo_ = enabled && !loaded_.empty(); }
  Pose CentreEyeLocalPose() const override;
  void Recentre() override;

  // The head as the sensors see it, before recentring.
  void SetHeadPose(const Pose& pose) { head_ = pose; }
  int RecentreCount() const { return recentres_; }

 private:
  std::vector<std::string> names_;
  std::string loaded_;
  bool stereo_ = false;
  Pose head_;
  Pose origin_;  // position and heading at the last recentring
  int recentres_ = 0;
};

}  // namespace orv

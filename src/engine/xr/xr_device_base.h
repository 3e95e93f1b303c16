// The part of an XR device layer every backend shares: the list of known viewer names, which one
// is loaded and the stereo switch. Head tracking and recentring are left to the backend.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/xr.h"

namespace orv {

class XrDeviceBase : public XrDevices {
 public:
  explicit XrDeviceBase(std::vector<std::string> deviceNames) : names_(std::move(deviceNames)) {}

  std::string LoadedDeviceName() const override { return loaded_; }
  Status LoadDevice(std::string_view name) override;
  bool StereoEnabled() const override { return stereo_; }
  void SetStereoEnabled(bool enabled) override { stereo_ = enabled && !loaded_.empty(); }

 protected:
  bool Loaded() const { return !loaded_.empty(); }

 private:
  std::vector<std::string> names_;
  std::string loaded_;
  bool stereo_ = false;
};

}  // namespace orv

/*
 * Matches a requested viewer name against the known list and loads it; an empty name unloads it
 * and switches stereo off.
 */
#include "engine/xr/xr_device_base.h"

namespace orv {

Status XrDeviceBase::LoadDevice(std::string_view name) {
  if (name.empty()) {
    loaded_.clear();
    stereo_ = false;
    return {};
  }
  for (const auto& known : names_)
    if (SameDeviceName(known, name)) {
      // Keeps the list's own spelling of the name, not the caller's.
      loaded_ = known;
      return {};
    }
  return Status::Failure("no XR device named '" + std::string(name) + "'");
}

}  // namespace orv

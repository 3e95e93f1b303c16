#include "backends/sim/sim_device.h"

namespace orv {

SimDevice::SimDevice(SimDeviceOptions options)
    : platform_(options.platform),
      dataDir_(std::move(options.dataDir)),
      accelerometer_(options.accelerometer),
      gyroscope_(options.gyroscope),
      screenSize_(options.screenSize),
      localeTag_(std::move(options.localeTag)) {}

bool SimDevice::OpenUrl(const std::string& address) {
  if (!openerPresent_ || address.empty() || address.front() == '-') return false;
  openedUrls_.push_back(address);
  return true;
}

}  // namespace orv

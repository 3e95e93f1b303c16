#include "backends/sim/sim_device.h"

#include "engine/services/app_folders.h"
#include "platform/web_address.h"

namespace orv {

SimDevice::SimDevice(SimDeviceOptions options)
    : platform_(options.platform),
      dataDir_(std::move(options.dataDir)),
      accelerometer_(options.accelerometer),
      gyroscope_(options.gyroscope),
      screenSize_(options.screenSize),
      localeTag_(std::move(options.localeTag)) {}

bool SimDevice::OpenUrl(const std::string& address) {
  if (!openerPresent_ || !AppFolders({dataDir_}).CheckOpenable(address)) return false;
  openedUrls_.push_back(address);
  return true;
}

bool SimDevice::OpenContactAddress(const std::string& address) {
  if (!openerPresent_ || !IsContactAddress(address)) return false;
  openedUrls_.push_back(address);
  return true;
}

}  // namespace orv

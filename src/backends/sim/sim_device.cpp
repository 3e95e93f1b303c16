/*
 * Answers requests to open an address at once, without starting any program. Both methods check
 * the address first and the configured opener second, and append to openedUrls_ only when both let
 * it through.
 */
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

OpenRequest SimDevice::OpenUrl(const std::string& address) {
  // The address check comes before the opener's state, so an unacceptable address answers Refused
  // even when the opener is set to Missing or Failing.
  if (Status openable = AppFolders({dataDir_}).CheckOpenable(address); !openable)
    return OpenRequest::Answered(OpenOutcome::Refused, openable.Error());
  if (opener_ == Opener::Missing) return OpenRequest::Answered(OpenOutcome::NoHandler, "open: no opener");
  if (opener_ == Opener::Failing) return OpenRequest::Answered(OpenOutcome::Failed, "open: the opener failed");
  openedUrls_.push_back(address);
  return OpenRequest::Answered(OpenOutcome::Opened);
}

OpenRequest SimDevice::OpenContactAddress(const std::string& address) {
  if (!IsContactAddress(address))
    return OpenRequest::Answered(OpenOutcome::Refused, "open: refused '" + address + "': not a phone or mail address");
  if (opener_ == Opener::Missing) return OpenRequest::Answered(OpenOutcome::NoHandler, "open: no opener");
  if (opener_ == Opener::Failing) return OpenRequest::Answered(OpenOutcome::Failed, "open: the opener failed");
  // Shares one list with OpenUrl, so OpenedUrls() shows both kinds in the order they were
  // accepted.
  openedUrls_.push_back(address);
  return OpenRequest::Answered(OpenOutcome::Opened);
}

}  // namespace orv

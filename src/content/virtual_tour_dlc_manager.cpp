#include "content/virtual_tour_dlc_manager.h"

#include "platform/content_storage.h"
#include "platform/file_system.h"
#include "platform/log.h"

namespace orv {
namespace {

constexpr const char* kLowDiskSpace = "Low Disk Space. Try to free some space on device";

}  // namespace

ORV_REGISTER_COMPONENT(VirtualTourDlcManager);

void VirtualTourDlcManager::CheckDevice() {
  headerpath = PackageFolder();
  tailpath = PackageSuffix();
  FileSystem& files = GetFiles();
  if (files.DirectoryExists(headerpath)) return;
  if (Status made = files.CreateDirectory(headerpath); !made)
    Log("Content: cannot create the package folder " + headerpath + ": " + made.Error());
}

std::string VirtualTourDlcManager::SetPathDevice(const std::string& bundlename) const {
  return headerpath + "/" + bundlename + tailpath;
}

std::string VirtualTourDlcManager::SetPathServer(const std::string& bundlename) const {
  return server + bundlename + tailpath;
}

bool VirtualTourDlcManager::CheckBundle(const std::string& path) const { return GetFiles().Exists(path); }

bool VirtualTourDlcManager::CheckDiskSpace(int32_t noVirtual) {
  if (MeasureDownloadSpace().enough) return true;
  WarningDiskFull(noVirtual);
  return false;
}

void VirtualTourDlcManager::WarningDiskFull([[maybe_unused]] int32_t noVirtual) {
  txtWarning->text = kLowDiskSpace;
  panelWarning->SetActive(true);
}

void VirtualTourDlcManager::SendMessageNotification(std::string message) {
  txtNotification->text = std::move(message);
  // Off and on again, so that a panel already shown starts over with the new message.
  panelNotification->SetActive(false);
  panelNotification->SetActive(true);
}

}  // namespace orv

#include "content/inter_o_dlc_manager.h"

#include "platform/content_storage.h"
#include "platform/file_system.h"
#include "platform/log.h"

namespace orv {
namespace {

constexpr const char* kLowDiskSpace = "Low Disk Space. Try to free some Space on Device";

}  // namespace

ORV_REGISTER_COMPONENT(InterODlcManager);

void InterODlcManager::OnCreate() {
  CheckDevice();
  targetNoInterO = 0;
}

void InterODlcManager::CheckDevice() {
  std::string folder = PackageFolder();
  headerpath = folder + "/";
  tailpath = PackageSuffix();
  FileSystem& files = GetFiles();
  if (files.DirectoryExists(folder)) return;
  if (Status made = files.CreateDirectory(folder); !made)
    Log("Content: cannot create the package folder " + folder + ": " + made.Error());
}

std::string InterODlcManager::SetPathDevice(const std::string& bundlename) const {
  return headerpath + bundlename + tailpath;
}

std::string InterODlcManager::SetPathServer(const std::string& bundlename) const {
  return server + bundlename + tailpath;
}

bool InterODlcManager::CheckBundle(const std::string& path) const { return GetFiles().Exists(path); }

bool InterODlcManager::CheckDiskSpace(int32_t noTower, int32_t noObject) {
  if (MeasureDownloadSpace().enough) return true;
  WarningDiskFull(noTower, noObject);
  return false;
}

void InterODlcManager::WarningDiskFull([[maybe_unused]] int32_t noTower, [[maybe_unused]] int32_t noObject) {
  txtWarning->text = kLowDiskSpace;
  panelWarning->SetActive(true);
}

void InterODlcManager::SendMessageNotification(std::string message) {
  txtNotification->text = std::move(message);
  // Off and on again, so that a panel already shown starts over with the new message.
  panelNotification->SetActive(false);
  panelNotification->SetActive(true);
}

}  // namespace orv

/*
 * Chooses the package folder and file suffix by platform, measures whether a download fits, and
 * clears up package files. Failures to create or delete are logged and not returned, so callers
 * carry on regardless. KeepDownloadedPackage relies on RemovePackageFiles to discard what cannot
 * be opened.
 */
#include "content/package_storage.h"

#include "platform/content_package.h"
#include "platform/device.h"
#include "platform/file_system.h"
#include "platform/free_space.h"
#include "platform/log.h"

namespace orv {
namespace {

constexpr int64_t kMarginMegabytes = 10;
constexpr int64_t kFloorMegabytes = 100;

void DeleteIfPresent(const std::string& path) {
  FileSystem& files = GetFiles();
  // A missing file is no error, so removal also works for a package without a ".meta" file.
  if (!files.Exists(path)) return;
  if (Status deleted = files.Delete(path); !deleted) Log("Content: cannot delete " + path + ": " + deleted.Error());
}

}  // namespace

std::string PackageFolder() {
  const Device& device = GetDevice();
  switch (device.Platform()) {
    case PlatformKind::Android:
    case PlatformKind::IOS:
      return device.PrivateDataDir() + "/DLC";
    case PlatformKind::Desktop:
      return device.AppDataDir() + "/DLC";
  }
  return {};
}

std::string PackageSuffix() {
  switch (GetDevice().Platform()) {
    case PlatformKind::Android:
      return ".andro";
    case PlatformKind::IOS:
      return ".ios";
    case PlatformKind::Desktop:
      return ".pc";
  }
  return {};
}

void PreparePackageFolder(const std::string& folder) {
  FileSystem& files = GetFiles();
  if (!files.DirectoryExists(folder))
    if (Status made = files.CreateDirectory(folder); !made)
      Log("Content: cannot create the package folder " + folder + ": " + made.Error());
  files.RemoveLeftovers(folder);
}

DownloadSpace MeasureDownloadSpace() {
  int64_t free = GetFreeSpace().FreeMegabytes();
  // Decided on the whole number: the float margin is only what the download keeps.
  return {.freeMegabytes = free,
          .margin = float(free - kMarginMegabytes),
          .enough = free - kMarginMegabytes > kFloorMegabytes};
}

void RemovePackageFiles(const std::string& devicePath) {
  DeleteIfPresent(devicePath);
  DeleteIfPresent(devicePath + ".meta");
  size_t slash = devicePath.rfind('/');
  // A path without a slash names no folder, so the leftover sweep is skipped.
  if (slash != std::string::npos) GetFiles().RemoveLeftovers(devicePath.substr(0, slash), devicePath);
}

bool KeepDownloadedPackage(const std::string& devicePath) {
  PackageOpenResult opened = GetContentPackages().Open(devicePath);
  if (opened.package) {
    // Opening is only a trial; the package is closed at once and LoadBundleObj opens it again.
    opened.package->Close();
    return true;
  }
  Log("Content: the download is not a readable package; it is not kept: " + opened.error);
  RemovePackageFiles(devicePath);
  return false;
}

}  // namespace orv

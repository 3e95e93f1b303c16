// Where downloaded content packages live on the device, and the rules around them that every
// downloading controller shares: the package folder and platform suffix of each platform kind,
// the free-space check made before a download starts, and the removal of a package's files.
//
// Not here: downloading (platform/http.h), reading a package (platform/content_package.h), the
// controllers' own paths and messages.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

// Without a trailing separator: the persistent private data folder + "/DLC" on Android and iOS,
// the application's data folder + "/DLC" on the desktop.
std::string PackageFolder();
// ".andro", ".ios" or ".pc".
std::string PackageSuffix();
// Makes the package folder ready at scene start: created when missing, and cleared of what
// downloads cut short by the end of the process left behind.
void PreparePackageFolder(const std::string& folder);

// The free space of the external storage and the verdict on it, taken once before a download;
// space is not tested again while the download runs.
struct DownloadSpace {
  int64_t freeMegabytes = 0;
  float margin = 0;     // freeMegabytes - 10
  bool enough = false;  // the margin is above 100 MB, so 110 MB free refuses and 111 MB goes on
};
DownloadSpace MeasureDownloadSpace();

// The start of a package deletion: deletes the file at the device path and its ".meta" companion,
// each when present (the app never writes the companion), and what an interrupted download of it
// left. The file system refuses any of them outside the app's folders. The caller clears the content-package
// loader's cache once it has let go of what it took from the package.
void RemovePackageFiles(const std::string& devicePath);

// The end of a successful package download: the file is kept only when it opens as a package (its
// archive directory and manifest read); otherwise it is removed, with a log line, and the download
// counts as a server failure. A truncated or forged body never counts as on the device.
bool KeepDownloadedPackage(const std::string& devicePath);

}  // namespace orv

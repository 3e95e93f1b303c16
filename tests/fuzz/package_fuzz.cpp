// Arbitrary bytes as a content package file: opened with the loader, every entry taken. Any input
// must end in results and log lines, never in a crash, a hang or an allocation without bound.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "backends/linux/package_writer.h"

namespace {

// Small enough that a forged header cannot take the run past libFuzzer's memory limit.
const orv::PackageLimits kLimits{
    .maxFileBytes = 16 << 20,
    .maxTotalBytes = 64 << 20,
    .maxDocumentBytes = 4 << 20,
    .maxImageSide = 1024,
    .maxModelBytes = 64 << 20,
    .maxModelItems = 10000,
};

const std::string& PackagePath() {
  static const std::string path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "orv-package-fuzz-XXXXXX").string();
    int fd = ::mkstemp(pattern.data());
    if (fd >= 0) ::close(fd);
    return pattern;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = PackagePath();
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  orv::CheckPackage(path, kLimits);
  return 0;
}

#include "backends/linux/linux_free_space.h"

#include <sys/statvfs.h>

#include <cstdint>

namespace orv {

int64_t LinuxFreeSpace::FreeMegabytes() const {
  struct statvfs info {};
  if (::statvfs(folder_.c_str(), &info) != 0) return 0;
  // Blocks available to unprivileged users, not the root reserve.
  uint64_t bytes = uint64_t(info.f_bavail) * uint64_t(info.f_frsize);
  return static_cast<int64_t>(bytes >> 20);
}

}  // namespace orv

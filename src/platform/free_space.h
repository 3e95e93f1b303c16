// Free space of the device's external storage (the file system holding the app's data folder).
#pragma once

#include <cstdint>

namespace orv {

class FreeSpace {
 public:
  virtual ~FreeSpace() = default;
  // Whole megabytes (2^20 bytes) available to the app, rounded down; 0 when it cannot be
  // measured, so that a download is refused rather than started blind.
  virtual int64_t FreeMegabytes() const = 0;
};

FreeSpace& GetFreeSpace();

}  // namespace orv

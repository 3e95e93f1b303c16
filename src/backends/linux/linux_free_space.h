// Free space on a Linux desktop: what statvfs reports as available to the user on the file
// system of the app's data folder.
#pragma once

#include <string>

#include "platform/free_space.h"

namespace orv {

class LinuxFreeSpace : public FreeSpace {
 public:
  explicit LinuxFreeSpace(std::string dataFolder) : folder_(std::move(dataFolder)) {}
  int64_t FreeMegabytes() const override;

 private:
  std::string folder_;
};

}  // namespace orv

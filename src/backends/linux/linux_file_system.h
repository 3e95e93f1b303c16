// Files on a Linux desktop, through std::filesystem and POSIX. Writes go to a temporary file
// in the same folder and are renamed into place, so a failed write never leaves a partial file.
#pragma once

#include "platform/file_system.h"

namespace orv {

class LinuxFileSystem : public FileSystem {
 public:
  bool Exists(const std::string& path) const override;
  std::optional<std::vector<uint8_t>> Read(const std::string& path) const override;
  std::optional<std::string> ReadText(const std::string& path) const override;
  Status WriteAllBytes(const std::string& path, std::span<const uint8_t> bytes) override;
  Status WriteText(const std::string& path, const std::string& text) override;
  Status Rename(const std::string& from, const std::string& to) override;
  Status Delete(const std::string& path) override;
  bool DirectoryExists(const std::string& path) const override;
  Status CreateDirectory(const std::string& path) override;
};

}  // namespace orv

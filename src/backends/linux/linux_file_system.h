// Files on a Linux desktop, through std::filesystem and POSIX. Writes go to a part file in the
// same folder and are renamed into place, so a failed write never leaves a partial file. Every
// change is checked against the app's folders first.
#pragma once

#include "engine/services/app_folders.h"
#include "platform/file_system.h"

namespace orv {

class LinuxFileSystem : public FileSystem {
 public:
  explicit LinuxFileSystem(AppFolders folders = {}) : folders_(std::move(folders)) {}
  bool Exists(const std::string& path) const override;
  std::optional<std::vector<uint8_t>> Read(const std::string& path) const override;
  std::optional<std::string> ReadText(const std::string& path) const override;
  std::optional<std::vector<uint8_t>> ReadStart(const std::string& path, size_t maxBytes) const override;
  Status WriteAllBytes(const std::string& path, std::span<const uint8_t> bytes) override;
  Status WriteText(const std::string& path, const std::string& text) override;
  Status Rename(const std::string& from, const std::string& to) override;
  Status Delete(const std::string& path) override;
  bool DirectoryExists(const std::string& path) const override;
  Status CreateDirectory(const std::string& path) override;
  int RemoveLeftovers(const std::string& folder, const std::string& target = {}) override;

 private:
  AppFolders folders_;
};

}  // namespace orv

// Files on the device: existence tests, whole-file reads and writes, deletion and folders.
// Paths are plain strings in the platform's form. No streaming and no listing: downloads that
// stream go through the HTTP client. Writes, renames and deletions are refused for a path outside
// the app's own folders.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/status.h"

namespace orv {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // A regular file exists at the path (false for a folder).
  virtual bool Exists(const std::string& path) const = 0;
  // None when the file is missing or unreadable.
  virtual std::optional<std::vector<uint8_t>> Read(const std::string& path) const = 0;
  virtual std::optional<std::string> ReadText(const std::string& path) const = 0;
  // At most the first `maxBytes` bytes; none when the file is missing or unreadable.
  virtual std::optional<std::vector<uint8_t>> ReadStart(const std::string& path, size_t maxBytes) const = 0;
  // Creates the file or replaces it. A failed write leaves the old file, or none, never a
  // partial one.
  virtual Status WriteAllBytes(const std::string& path, std::span<const uint8_t> bytes) = 0;
  virtual Status WriteText(const std::string& path, const std::string& text) = 0;
  // Replaces `to` when it exists.
  virtual Status Rename(const std::string& from, const std::string& to) = 0;
  // Deletes a file; fails for a missing file or a folder.
  virtual Status Delete(const std::string& path) = 0;
  virtual bool DirectoryExists(const std::string& path) const = 0;
  // Creates the folder and any missing parents; succeeds when it already exists.
  virtual Status CreateDirectory(const std::string& path) = 0;
  // Deletes what interrupted writes and downloads left in `folder` (all of it, or only what was
  // being written to `target` when given); the number of files deleted.
  virtual int RemoveLeftovers(const std::string& folder, const std::string& target = {}) = 0;
};

FileSystem& GetFiles();

}  // namespace orv

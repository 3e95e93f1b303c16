// The folders the app may change files in (its data folder, and the private data folder when that
// lies elsewhere). Every deletion, replacement and download of the backends asks here first, and
// so does the opener for a path, so that no name from a server or from a file the server wrote
// reaches outside them.
#pragma once

#include <string>
#include <vector>

#include "platform/status.h"

namespace orv {

class AppFolders {
 public:
  // No folders: any path is allowed (tests that work in a folder of their own).
  AppFolders() = default;
  explicit AppFolders(std::vector<std::string> folders);

  // Succeeds when `path` names an entry inside one of the folders once ".", ".." and the symbolic
  // links of the folders above it are resolved; the entry itself may be a link, which is what a
  // deletion or a replacement then changes.
  Status Check(const std::string& path) const;
  // Succeeds when the folder, resolved the same way, is one of the folders or inside one.
  Status CheckFolder(const std::string& folder) const;
  // What the system's opener may be handed: a web address (platform/web_address.h), or the path of
  // an existing file inside the folders. Anything else (file: addresses, programs, options) fails.
  Status CheckOpenable(const std::string& address) const;

 private:
  bool Inside(const std::string& resolved) const;
  std::vector<std::string> folders_;  // resolved, without a trailing "/"
};

}  // namespace orv

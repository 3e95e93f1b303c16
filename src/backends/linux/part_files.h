// Files being written: each is made beside its target as "<name>.part-XXXXXX" and renamed onto the
// target once complete, so a crash leaves at most such files, which the sweep recognises by name.
// They are created with the permissions the umask allows, as any other file of the user.
#pragma once

#include <string>
#include <string_view>

namespace orv {

struct PartFile {
  int fd = -1;        // open for writing; -1 on failure
  std::string path;   // its name beside the target
  int error = 0;      // errno when fd is -1
};

// A new, empty file beside `target`. The target's name is shortened in the part file's name so
// that the longest name the file system takes still has room for the suffix.
PartFile CreatePartFile(const std::string& target);

// Whether a file name is that of a part file (made for `target`'s name, when given).
bool IsPartFileName(std::string_view fileName, std::string_view targetName = {});

// Deletes the part files in `folder`, or only those made for `target` (a path in that folder) when
// given; the number deleted. The partial files that resumable downloads keep (resume_file.h) go
// too: those of `target` always, the others once untouched for a week, as no try will go on from
// them then. A folder that cannot be listed deletes nothing.
int RemovePartFiles(const std::string& folder, const std::string& target = {});

}  // namespace orv

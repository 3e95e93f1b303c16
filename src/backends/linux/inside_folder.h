// The one test that a path read from a folder, a request or a package source stays in that
// folder once every link on the way is followed.
#pragma once

#include <filesystem>

namespace orv {

// True when `path` exists and resolves, links followed, to `folder` itself or below it.
bool ResolvesInside(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace orv

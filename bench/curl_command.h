// The curl command-line tool as the plain download that benchmarks compare against.
#pragma once

#include <filesystem>
#include <string>

namespace orv::bench {

// Seconds of curl's own transfer of `url` into `out` (its --write-out time, so not its start-up)
// plus the flush of its file; negative when curl failed.
double CurlDownload(const std::string& url, const std::filesystem::path& out);

}  // namespace orv::bench

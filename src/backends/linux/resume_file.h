// What a package download keeps between tries: the bytes received so far in "<target>.partial"
// and, beside them in "<target>.partial-validator", the address they came from and the server's
// validator of that file (its strong ETag, else its Last-Modified date). The next try asks for
// the rest with Range and If-Range, so a server whose file changed meanwhile sends it whole.
//
// Not here: the transfer itself (http_curl.cpp) or checking the finished file (package_index.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

std::string PartialPath(const std::string& target);
std::string ValidatorPath(const std::string& target);

struct ResumePoint {
  uint64_t offset = 0;    // bytes already in the partial file
  std::string validator;  // for If-Range
};

// Where a download of `url` into `target` can go on; none when there is nothing usable to go on
// from (no partial file, an empty one, another address or no validator).
std::optional<ResumePoint> FindResumePoint(const std::string& target, const std::string& url);

// Records the validator of the response now arriving into the partial file; false on a write error.
bool SaveValidator(const std::string& target, const std::string& url, const std::string& validator);

// Removes the partial file and its validator.
void DropPartial(const std::string& target);

// The validator If-Range can carry: a strong ETag, else a Last-Modified date; empty when neither.
std::string ChooseValidator(std::string_view etag, std::string_view lastModified);

}  // namespace orv

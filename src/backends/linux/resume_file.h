// What a package download keeps between tries: the bytes received so far in "<target>.partial"
// and, beside them in "<target>.partial-validator", the address they came from and the server's
// validator of that file (its strong ETag, else its Last-Modified date). The next try asks for
// the rest with Range and If-Range, so a server whose file changed meanwhile sends it whole.
// Both files are opened without following links.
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
// from (no partial file, an empty one or a link, another address or no validator).
std::optional<ResumePoint> FindResumePoint(const std::string& target, const std::string& url);

// Records the validator of the response now arriving into the partial file; false on a write error
// or a validator that cannot be kept (header_validator.h).
bool SaveValidator(const std::string& target, const std::string& url, const std::string& validator);

// Removes the partial file and its validator.
void DropPartial(const std::string& target);

// Whether a file name is that of a partial file or its validator (made for `targetName`, when given).
bool IsResumeFileName(std::string_view fileName, std::string_view targetName = {});

// The validator If-Range can carry: a strong ETag, else a Last-Modified date; empty when neither
// can be kept.
std::string ChooseValidator(std::string_view etag, std::string_view lastModified);

// A Content-Range header's value, "bytes START-END/TOTAL"; TOTAL is -1 for "*". None when it is not
// one range of bytes in that form.
struct ContentRange {
  int64_t start = 0, end = 0, total = -1;
};
std::optional<ContentRange> ParseContentRange(std::string_view value);

}  // namespace orv

/*
 * Decides whether an interrupted download can go on and keeps the record this needs. SaveValidator
 * writes the address and the validator as two lines, which FindResumePoint reads back and compares
 * with the address now wanted; the offset comes from the partial file's own size. ChooseValidator
 * picks what such a record can hold, and ParseContentRange reads which bytes an answer carries.
 * IsResumeFileName repeats the suffixes of PartialPath and ValidatorPath, so they must change
 * together.
 */
#include "backends/linux/resume_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "backends/linux/header_validator.h"

namespace orv {
namespace {

// The saved address and validator, each on a line.
constexpr size_t kMaxRecordBytes = 8192;

// A line break inside the address would shift the lines of the record when it is read back.
bool OneLine(std::string_view s) { return s.find_first_of("\r\n") == std::string_view::npos; }

// A regular file of at most `limit` bytes that is not a link; none otherwise.
std::optional<std::string> ReadSmallFile(const std::string& path, size_t limit) {
  // O_NONBLOCK keeps the open from hanging on a FIFO. The type and size are then checked on the
  // descriptor, so they are those of the file actually read.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > limit) {
    ::close(fd);
    return std::nullopt;
  }
  std::string text(size_t(st.st_size), '\0');
  size_t got = 0;
  while (got < text.size()) {
    ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  ::close(fd);
  // A read that ended early gives a shorter text, not a failure.
  text.resize(got);
  return text;
}

// Takes the digits at the front of `s`, which moves on only when this succeeds. An overflowing
// number is an error, and since from_chars accepts a minus sign, negative values are refused
// separately.
bool TakeNumber(std::string_view& s, int64_t& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  if (ec != std::errc() || end == s.data() || out < 0) return false;
  s.remove_prefix(size_t(end - s.data()));
  return true;
}

}  // namespace

std::string PartialPath(const std::string& target) { return target + ".partial"; }
std::string ValidatorPath(const std::string& target) { return target + ".partial-validator"; }

std::optional<ResumePoint> FindResumePoint(const std::string& target, const std::string& url) {
  struct stat st {};
  // lstat reports a link as a link, so it fails the test for a regular file.
  if (::lstat(PartialPath(target).c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return std::nullopt;
  auto text = ReadSmallFile(ValidatorPath(target), kMaxRecordBytes);
  if (!text) return std::nullopt;
  size_t first = text->find('\n');
  // Without a first line break this is npos too, so one test covers both. The second break shows
  // that the validator's line was written to its end.
  size_t second = first == std::string::npos ? first : text->find('\n', first + 1);
  if (second == std::string::npos) return std::nullopt;
  std::string savedUrl = text->substr(0, first);
  std::string validator = text->substr(first + 1, second - first - 1);
  if (savedUrl != url || !IsKeepableValidator(validator)) return std::nullopt;
  return ResumePoint{uint64_t(st.st_size), validator};
}

bool SaveValidator(const std::string& target, const std::string& url, const std::string& validator) {
  // The 2 are the line breaks. A longer record would be written here but refused when read.
  if (!OneLine(url) || !IsKeepableValidator(validator) || url.size() + validator.size() + 2 > kMaxRecordBytes)
    return false;
  const std::string path = ValidatorPath(target);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  // ELOOP means that the name is a link: the link is removed and a new file made, where O_EXCL
  // fails if something else has taken the name meanwhile.
  if (fd < 0 && errno == ELOOP && ::unlink(path.c_str()) == 0)
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const std::string text = url + "\n" + validator + "\n";
  bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
  // The close comes first so that it also happens after a failed or short write; its own error
  // counts as well.
  return ::close(fd) == 0 && ok;
}

void DropPartial(const std::string& target) {
  ::unlink(PartialPath(target).c_str());
  ::unlink(ValidatorPath(target).c_str());
}

bool IsResumeFileName(std::string_view fileName, std::string_view targetName) {
  for (std::string_view suffix : {std::string_view(".partial"), std::string_view(".partial-validator")}) {
    if (fileName.size() <= suffix.size() || !fileName.ends_with(suffix)) continue;
    if (targetName.empty() || fileName.substr(0, fileName.size() - suffix.size()) == targetName) return true;
  }
  return false;
}

std::string ChooseValidator(std::string_view etag, std::string_view lastModified) {
  // A weak ETag starts with W/ and so fails the test for the opening quote; the size test keeps a
  // single quote from counting as both ends.
  if (etag.size() >= 2 && etag.front() == '"' && etag.back() == '"' && IsKeepableValidator(etag))
    return std::string(etag);
  if (IsKeepableValidator(lastModified)) return std::string(lastModified);
  return {};
}

std::optional<ContentRange> ParseContentRange(std::string_view value) {
  if (!value.starts_with("bytes ")) return std::nullopt;
  value.remove_prefix(6);
  ContentRange range;
  if (!TakeNumber(value, range.start) || !value.starts_with('-')) return std::nullopt;
  value.remove_prefix(1);
  if (!TakeNumber(value, range.end) || !value.starts_with('/') || range.end < range.start) return std::nullopt;
  value.remove_prefix(1);
  if (value == "*") return range;
  if (!TakeNumber(value, range.total) || !value.empty() || range.end >= range.total) return std::nullopt;
  return range;
}

}  // namespace orv

/*
 * Keeps the state of an interrupted download in two files beside the target and reads it back as a
 * resume point. SaveValidator writes the address and the validator as two lines; FindResumePoint
 * returns them with the partial file's size only if that file holds data and the saved address
 * matches.
 */
#include "backends/linux/resume_file.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace orv {
namespace {

constexpr size_t kMaxValidatorBytes = 4096;

bool OneLine(std::string_view s) { return s.find_first_of("\r\n") == std::string_view::npos; }

}  // namespace

std::string PartialPath(const std::string& target) { return target + ".partial"; }
std::string ValidatorPath(const std::string& target) { return target + ".partial-validator"; }

std::optional<ResumePoint> FindResumePoint(const std::string& target, const std::string& url) {
  std::error_code ec;
  uint64_t size = std::filesystem::file_size(PartialPath(target), ec);
  if (ec || size == 0) return std::nullopt;
  std::ifstream in(ValidatorPath(target), std::ios::binary);
  std::string text(kMaxValidatorBytes + 1, '\0');
  in.read(text.data(), std::streamsize(text.size()));
  text.resize(size_t(in.gcount()));
  // The buffer is one byte longer than the limit, so a longer file fills it and is refused, not
  // read cut short.
  if (text.size() > kMaxValidatorBytes) return std::nullopt;
  std::istringstream lines(text);
  std::string savedUrl, validator;
  if (!std::getline(lines, savedUrl) || !std::getline(lines, validator) || savedUrl != url || validator.empty())
    return std::nullopt;
  return ResumePoint{size, validator};
}

bool SaveValidator(const std::string& target, const std::string& url, const std::string& validator) {
  // A line break in either value would shift the lines read back. The 2 counts the newlines
  // written, which keeps the file within the limit FindResumePoint accepts.
  if (!OneLine(url) || !OneLine(validator) || url.size() + validator.size() + 2 > kMaxValidatorBytes) return false;
  std::ofstream out(ValidatorPath(target), std::ios::binary | std::ios::trunc);
  out << url << "\n" << validator << "\n";
  out.flush();
  return bool(out);
}

void DropPartial(const std::string& target) {
  ::unlink(PartialPath(target).c_str());
  ::unlink(ValidatorPath(target).c_str());
}

std::string ChooseValidator(std::string_view etag, std::string_view lastModified) {
  // A weak ETag such as W/"abc" starts with W, fails the quote test and leaves the choice to the
  // date.
  if (etag.size() >= 2 && etag.front() == '"' && etag.back() == '"' && OneLine(etag)) return std::string(etag);
  if (!lastModified.empty() && OneLine(lastModified)) return std::string(lastModified);
  return {};
}

}  // namespace orv

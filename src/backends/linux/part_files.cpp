/*
 * Creates uniquely named files beside a target and sweeps up those left behind. CreatePartFile and
 * IsPartFileName share the infix, the number of random characters and the shortening in Stem, so a
 * name built by the one is recognised by the other; changing any of these leaves files already on
 * disk unrecognised. RemovePartFiles also takes the files of resumable downloads, which it judges
 * by name, type and age.
 */
#include "backends/linux/part_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>

#include "backends/linux/resume_file.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kInfix = ".part-";
constexpr size_t kRandomChars = 6;
// NAME_MAX is 255 on the usual file systems; the suffix takes 12 of them.
constexpr size_t kMaxStem = 200;
constexpr auto kPartialLifetime = std::chrono::hours(24 * 7);

// A 230-byte name keeps its first 200 bytes, which with the suffix makes 212.
std::string Stem(std::string_view name) { return std::string(name.substr(0, kMaxStem)); }

std::string RandomChars() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  // The bounds are inclusive and sizeof counts the closing NUL: 63 - 2 = 61 is the last index of
  // the 62 characters.
  std::uniform_int_distribution<size_t> pick(0, sizeof kChars - 2);
  std::string out;
  for (size_t i = 0; i < kRandomChars; ++i) out += kChars[pick(random)];
  return out;
}

}  // namespace

PartFile CreatePartFile(const std::string& target) {
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string stem = Stem(slash == std::string::npos ? target : std::string_view(target).substr(slash + 1));
  PartFile part;
  for (int attempt = 0; attempt < 100; ++attempt) {
    part.path = folder + stem + std::string(kInfix) + RandomChars();
    // O_EXCL: never an existing file; 0666 lets the umask decide the permissions.
    part.fd = ::open(part.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (part.fd >= 0) return part;
    // Only a name already taken is worth another draw; other errors end the loop with errno still
    // set.
    if (errno != EEXIST) break;
  }
  part.error = errno;
  part.path.clear();
  return part;
}

bool IsPartFileName(std::string_view fileName, std::string_view targetName) {
  size_t at = fileName.rfind(kInfix);
  // For "a.zip.part-Ab12Cd" the infix is found at 5, and 17 - 5 - 6 leaves the 6 random
  // characters.
  if (at == std::string_view::npos || fileName.size() - at - kInfix.size() != kRandomChars) return false;
  return targetName.empty() || fileName.substr(0, at) == Stem(targetName);
}

int RemovePartFiles(const std::string& folder, const std::string& target) {
  std::string targetName = target.empty() ? "" : fs::path(target).filename().string();
  const auto staleBefore = fs::file_time_type::clock::now() - kPartialLifetime;
  std::error_code ec;
  int removed = 0;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::error_code entry;
    bool remove = false;
    if (IsPartFileName(name, targetName)) {
      remove = it->is_regular_file(entry);
    } else if (IsResumeFileName(name, targetName)) {
      // A link under such a name goes itself, never what it points to.
      auto status = it->symlink_status(entry);
      // Age counts only for regular files in a sweep without a target; a link goes whatever its
      // age.
      remove = !entry && (fs::is_symlink(status) ||
                          (fs::is_regular_file(status) &&
                           (!targetName.empty() || fs::last_write_time(it->path(), entry) < staleBefore)));
    }
    if (remove && fs::remove(it->path(), entry)) ++removed;
  }
  return removed;
}

}  // namespace orv

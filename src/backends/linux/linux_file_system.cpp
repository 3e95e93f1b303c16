/*
 * Carries out file reads and changes and returns failures as values: the reads give none, most
 * changes a Status whose text names the action, path and reason. Changes ask folders_ before they
 * touch the disk, while reads and existence tests take any path. WriteText goes through
 * WriteAllBytes, which fills a part file and renames it over the target; RemoveLeftovers clears
 * part files that stayed behind.
 */
#include "backends/linux/linux_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "backends/linux/part_files.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

Status Failure(std::string_view what, const std::string& path, const std::string& reason) {
  return Status::Failure(std::string(what) + " '" + path + "': " + reason);
}

template <class Bytes>
std::optional<Bytes> ReadWhole(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Bytes bytes;
  auto size = fs::file_size(path, ec);
  // Only spares regrowth while reading; a failed size query does no harm, since assign grows the
  // buffer as needed.
  if (!ec) bytes.reserve(size);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// write may take fewer bytes than asked: of 10 it may take 4, and the loop goes on with the
// remaining 6. A call interrupted by a signal is repeated; on false, errno still holds the cause
// for the caller.
bool WriteFully(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= size_t(n);
  }
  return true;
}

}  // namespace

bool LinuxFileSystem::Exists(const std::string& path) const {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::optional<std::vector<uint8_t>> LinuxFileSystem::Read(const std::string& path) const {
  return ReadWhole<std::vector<uint8_t>>(path);
}

std::optional<std::string> LinuxFileSystem::ReadText(const std::string& path) const {
  return ReadWhole<std::string>(path);
}

std::optional<std::vector<uint8_t>> LinuxFileSystem::ReadStart(const std::string& path, size_t maxBytes) const {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes(maxBytes);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(maxBytes));
  if (in.bad()) return std::nullopt;
  // A file shorter than maxBytes sets the fail and end flags but not bad, so its bytes are kept,
  // cut to the count read.
  bytes.resize(size_t(in.gcount()));
  return bytes;
}

Status LinuxFileSystem::WriteAllBytes(const std::string& path, std::span<const uint8_t> bytes) {
  if (Status inside = folders_.Check(path); !inside) return Failure("write", path, inside.Error());
  std::error_code ec;
  if (fs::is_directory(path, ec)) return Failure("write", path, "is a folder");
  PartFile part = CreatePartFile(path);
  if (part.fd < 0) return Failure("write", path, std::strerror(part.error));
  const std::string& temp = part.path;
  int fd = part.fd;
  bool written = WriteFully(fd, bytes.data(), bytes.size());
  // Saved at once, because close may overwrite errno. A close error counts only when the write
  // succeeded, so the first cause is the one reported.
  int writeError = errno;
  if (::close(fd) != 0 && written) {
    written = false;
    writeError = errno;
  }
  if (!written) {
    ::unlink(temp.c_str());
    return Failure("write", path, std::strerror(writeError));
  }
  // The descriptor is closed by now, and rename replaces an existing file in one step. On failure
  // errno is saved before unlink can change it.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int renameError = errno;
    ::unlink(temp.c_str());
    return Failure("write", path, std::strerror(renameError));
  }
  return {};
}

Status LinuxFileSystem::WriteText(const std::string& path, const std::string& text) {
  return WriteAllBytes(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Status LinuxFileSystem::Rename(const std::string& from, const std::string& to) {
  for (const std::string* path : {&from, &to})
    if (Status inside = folders_.Check(*path); !inside) return Failure("rename", from, inside.Error());
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) return Failure("rename", from, ec.message());
  return {};
}

Status LinuxFileSystem::Delete(const std::string& path) {
  if (Status inside = folders_.Check(path); !inside) return Failure("delete", path, inside.Error());
  std::error_code ec;
  // Looks at the link itself, not its target: a dangling link can be deleted, and a link to a
  // folder is removed as a link.
  auto status = fs::symlink_status(path, ec);
  if (!fs::exists(status)) return Failure("delete", path, "no such file");
  if (fs::is_directory(status)) return Failure("delete", path, "is a folder");
  if (!fs::remove(path, ec)) return Failure("delete", path, ec.message());
  return {};
}

bool LinuxFileSystem::DirectoryExists(const std::string& path) const {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

Status LinuxFileSystem::CreateDirectory(const std::string& path) {
  if (Status inside = folders_.CheckFolder(path); !inside) return Failure("create folder", path, inside.Error());
  std::error_code ec;
  // Missing parents are made too, and a folder that already exists is no error.
  fs::create_directories(path, ec);
  if (ec) return Failure("create folder", path, ec.message());
  if (!fs::is_directory(path, ec)) return Failure("create folder", path, "a file is in the way");
  return {};
}

int LinuxFileSystem::RemoveLeftovers(const std::string& folder, const std::string& target) {
  // An empty target skips its check; a refused path removes nothing and gives 0.
  if (!folders_.CheckFolder(folder) || (!target.empty() && !folders_.Check(target))) return 0;
  return RemovePartFiles(folder, target);
}

}  // namespace orv

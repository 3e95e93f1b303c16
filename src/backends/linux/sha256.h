// SHA-256 over bytes that arrive in pieces (a download as it streams, a file read in blocks), as
// lower-case hexadecimal text, the form the published package indexes use.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace orv {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(Sha256&&) noexcept;
  Sha256& operator=(Sha256&&) noexcept;

  void Add(const void* data, size_t size);
  // The digest of everything added; the hash starts again empty afterwards.
  std::string HexDigest();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The digest of a whole file, and its size; none when it cannot be read.
struct FileDigest {
  uint64_t size = 0;
  std::string sha256;
};
std::optional<FileDigest> DigestFile(const std::string& path);

// Adds the first `bytes` bytes of the open file to the hash; false when it is shorter or unreadable.
bool AddFilePrefix(Sha256& hash, int fd, uint64_t bytes);

}  // namespace orv

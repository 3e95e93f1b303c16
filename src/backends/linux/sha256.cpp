/*
 * Computes SHA-256 through OpenSSL's EVP interface, over bytes in memory, the start of an open
 * file or a whole file. Each hash owns one context, which HexDigest finalises and initialises
 * again, since a finalised context takes no more data before that.
 */
#include "backends/linux/sha256.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace orv {

struct Sha256::Impl {
  Impl() : context(EVP_MD_CTX_new()) { EVP_DigestInit_ex(context, EVP_sha256(), nullptr); }
  ~Impl() { EVP_MD_CTX_free(context); }
  EVP_MD_CTX* context;
};

Sha256::Sha256() : impl_(std::make_unique<Impl>()) {}
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
// A moved-from hash has no Impl and must be assigned to before Add or HexDigest is called on it.
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::Add(const void* data, size_t size) { EVP_DigestUpdate(impl_->context, data, size); }

std::string Sha256::HexDigest() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(impl_->context, digest, &length);
  EVP_DigestInit_ex(impl_->context, EVP_sha256(), nullptr);
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // Two digits and the closing NUL; a byte of 10 gives "0a".
    char two[3];
    std::snprintf(two, sizeof two, "%02x", digest[i]);
    hex += two;
  }
  return hex;
}

bool AddFilePrefix(Sha256& hash, int fd, uint64_t bytes) {
  std::vector<char> block(1 << 20);
  for (uint64_t at = 0; at < bytes;) {
    // pread leaves the descriptor's own offset alone, so the caller's position is undisturbed.
    ssize_t n = ::pread(fd, block.data(), size_t(std::min<uint64_t>(bytes - at, block.size())), off_t(at));
    if (n < 0 && errno == EINTR) continue;
    // Zero means that the file ended early. The hash then already holds the bytes read so far.
    if (n <= 0) return false;
    hash.Add(block.data(), size_t(n));
    at += uint64_t(n);
  }
  return true;
}

std::optional<FileDigest> DigestFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Sha256 hash;
  FileDigest digest;
  std::vector<char> block(1 << 20);
  // The last block is usually short: read fails, but gcount still tells its size.
  while (in.read(block.data(), std::streamsize(block.size())) || in.gcount() > 0) {
    hash.Add(block.data(), size_t(in.gcount()));
    digest.size += uint64_t(in.gcount());
  }
  // Tells a read error from the normal end of the file.
  if (in.bad()) return std::nullopt;
  digest.sha256 = hash.HexDigest();
  return digest;
}

}  // namespace orv

/*
 * Wraps an OpenSSL digest context behind Impl, which keeps the OpenSSL header out of this class's
 * header, and feeds it from files in blocks of 1 MiB. A moved-from Sha256 has no Impl, so it may
 * only be destroyed or assigned to.
 */
#include "backends/linux/sha256.h"

#include <openssl/evp.h>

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
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::Add(const void* data, size_t size) { EVP_DigestUpdate(impl_->context, data, size); }

std::string Sha256::HexDigest() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(impl_->context, digest, &length);
  // A finished context takes no more data until it is initialised again; this makes the object
  // reusable.
  EVP_DigestInit_ex(impl_->context, EVP_sha256(), nullptr);
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", digest[i]);
    hex += two;
  }
  return hex;
}

// Bytes read before a failure stay in the hash, so after false the caller has to discard its
// state.
bool AddFilePrefix(Sha256& hash, const std::string& path, uint64_t bytes) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> block(1 << 20);
  while (bytes > 0 && in) {
    size_t want = size_t(std::min<uint64_t>(bytes, block.size()));
    in.read(block.data(), std::streamsize(want));
    size_t got = size_t(in.gcount());
    if (got == 0) break;
    hash.Add(block.data(), got);
    bytes -= got;
  }
  return bytes == 0;
}

std::optional<FileDigest> DigestFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Sha256 hash;
  FileDigest digest;
  std::vector<char> block(1 << 20);
  // The last, short read sets the stream's fail state but still delivers bytes, hence the gcount
  // test. A file of 1.5 MiB gives one full block, then half a block, then zero.
  while (in.read(block.data(), std::streamsize(block.size())) || in.gcount() > 0) {
    hash.Add(block.data(), size_t(in.gcount()));
    digest.size += uint64_t(in.gcount());
  }
  // Reaching the end of the file does not set bad(); a read error does, and its partial digest is
  // dropped.
  if (in.bad()) return std::nullopt;
  digest.sha256 = hash.HexDigest();
  return digest;
}

}  // namespace orv

// The HTTP client of the Linux desktop: libcurl's multi interface, driven by one I/O thread that
// the client owns for all its transfers. Poll() copies what that thread has seen into the requests.
//
// Does: plain and TLS GET with curl's defaults plus redirects (to http and https only), verified
// TLS only, a stall limit, a cap on every body kept in memory, image decoding and the file writing
// of downloads on the I/O thread (only inside the app's folders), file:// reads for packaged files.
// Downloads resume with Range and If-Range (download_file.h), taking a 206 only when it is the
// rest of the same file and starting over once from byte 0 otherwise, and are checked against the
// index.json published in their folder (package_index.h); lists fetched again are revalidated
// (response_cache.h). A certificate refused is a server failure whose error names the problem.
// Does not: request headers of the caller's, retries, an overall time limit.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "engine/services/app_folders.h"
#include "platform/http.h"

namespace orv {

struct CurlHttpOptions {
  long stallSeconds = 60;         // a transfer with no byte for this long is a network failure
  long bufferBytes = 512 * 1024;  // curl's receive buffer; small ones cap loopback throughput
  // Bodies kept in memory: a longer one is a server failure, found as soon as the headers or the
  // bytes say so, never after holding it whole.
  int64_t maxTextBytes = int64_t(1) << 20;    // Get and ReadPackaged: lists and link pages
  int64_t maxImageBytes = int64_t(16) << 20;  // GetTexture, before decoding
  AppFolders folders;                         // where downloads may write
  // TLS peers are always verified (certificate chain and host name); against the system's CA
  // store unless a PEM file of trusted CAs replaces it here.
  std::string caFile;
  bool requireHttps = false;  // plain http requests and redirects to http are refused
};

class CurlHttpClient final : public HttpClient {
 public:
  explicit CurlHttpClient(CurlHttpOptions options = {});
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  WebRequest Get(const std::string& url) override;
  WebRequest GetTexture(const std::string& url) override;
  WebRequest Download(const std::string& url, const std::string& devicePath) override;
  WebRequest ReadPackaged(const std::string& url) override;
  void Poll() override;

  // Waits until every request still held has finished, or the limit has passed; true when all
  // have. Headless runs call it before Poll so that loopback transfers end in a predictable frame.
  bool Settle(std::chrono::milliseconds limit);

  // Transfers the I/O thread still runs, including ones whose handles were dropped but which it has
  // not yet aborted.
  size_t ActiveTransfers() const;

  struct Core;  // shared with the requests, so that dropping one can cancel its transfer

 private:
  struct Job;
  WebRequest Start(Job job);
  std::shared_ptr<Core> core_;
};

}  // namespace orv

/*
 * Decides which content server a run uses and starts the embedded one when the options name none.
 * A failure is returned in the result's error text with no embedded server and no address, so
 * callers check the error before using the address.
 */
#include "host/content_serving.h"

#include <cstdio>
#include <filesystem>

namespace orv {

ContentServing StartContentServing(const HostOptions& options) {
  ContentServing serving;
  if (!options.server.empty()) {
    serving.address = options.server;
    while (serving.address.ends_with("/")) serving.address.pop_back();  // every server path starts with "/"
    return serving;
  }
  std::string root = options.serve.empty() ? SampleContentPath() : options.serve;
  std::error_code ec;
  // With an error code a missing or unreadable path counts as no folder and does not throw.
  if (!std::filesystem::is_directory(root, ec)) {
    serving.error = "Serve: " + root + " is not a folder";
    return serving;
  }
  ServeOptions serve{.root = root};
  if (options.verbose) serve.log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  // Copied before the next line moves `serve` away.
  serving.options = serve;
  serving.embedded = std::make_unique<ContentServer>(std::move(serve));
  if (!serving.embedded->Start()) {
    serving.error = serving.embedded->Error();
    // Drops the server that failed, after its error text has been copied.
    serving.embedded.reset();
    return serving;
  }
  serving.address = serving.embedded->BaseAddress();
  if (options.verbose) std::fprintf(stderr, "Serve: %s at %s\n", root.c_str(), serving.address.c_str());
  return serving;
}

CurlHttpOptions ContentHttpOptions(const HostOptions& options) {
  CurlHttpOptions http;
  http.caFile = options.caFile;
  http.requireHttps = options.httpsOnly;
  return http;
}

std::string SampleContentPath() { return ORVANTA_SAMPLE_CONTENT_DIR; }

}  // namespace orv

// The content server a run talks to: by default the embedded one, on a loopback port, serving the
// sample development's content (or the folder of --serve DIR); with --server URL an outside one,
// and nothing is started. Either way the host sets the runtime's content-server address to it
// before the first scene loads, so the controllers take their server settings from it.
#pragma once

#include <memory>
#include <string>

#include "backends/linux/content_server.h"
#include "backends/linux/http_curl.h"
#include "host/host_options.h"

namespace orv {

struct ContentServing {
  std::string address;                      // the content server's base address, no trailing "/"
  std::unique_ptr<ContentServer> embedded;  // none when the run uses an outside server
  std::string error;                        // why the embedded server did not start
  ServeOptions options;                     // the embedded server's
};

ContentServing StartContentServing(const HostOptions& options);

// How the HTTP client trusts and reaches the content server: --ca-file and --https-only.
CurlHttpOptions ContentHttpOptions(const HostOptions& options);

// The sample development's content, assembled in the build tree.
std::string SampleContentPath();

}  // namespace orv

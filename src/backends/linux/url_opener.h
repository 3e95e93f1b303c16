// Hands an address or a file path to the desktop's opener program (xdg-open). The address is
// one argument of a program started without a shell, and an address that could pass for an
// option (a leading "-") is refused.
#pragma once

#include <string>

#include "platform/status.h"

namespace orv {

struct UrlOpenerOptions {
  std::string program = "xdg-open";  // looked up on PATH unless it holds a "/"
  // Wait for the opener to finish and fail on a non-zero exit. Off for the app: an opener may
  // run as long as the viewer it starts.
  bool waitForExit = false;
};

class UrlOpener {
 public:
  explicit UrlOpener(UrlOpenerOptions options = {}) : options_(std::move(options)) {}
  Status Open(const std::string& address) const;

 private:
  UrlOpenerOptions options_;
};

}  // namespace orv

// Hands an address or a file path to the desktop's opener program (xdg-open) and reads its exit
// status on a thread of its own, so the interface thread only polls the answer. The address is
// one argument of a program started without a shell, and an address that could pass for an
// option (a leading "-") is refused.
//
// The answer: exit 0 opened; exit 3 (xdg-open's "no method available": no application for the
// type) or no opener program at all is NoHandler; any other exit or a signal is Failed. The
// opener may run as long as the viewer it starts, so the answer may come late.
#pragma once

#include <string>

#include "platform/opener.h"

namespace orv {

struct UrlOpenerOptions {
  std::string program = "xdg-open";  // looked up on PATH unless it holds a "/"
};

class UrlOpener {
 public:
  explicit UrlOpener(UrlOpenerOptions options = {}) : options_(std::move(options)) {}
  OpenRequest Open(const std::string& address) const;

  // The exit status by which the opener says it found nothing to open the address with.
  static constexpr int kNoHandlerExit = 3;

 private:
  UrlOpenerOptions options_;
};

}  // namespace orv

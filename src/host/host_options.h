// The command line of `orvanta`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/math.h"

namespace orv {

struct HostOptions {
  bool headless = false;
  std::string scene;    // a development, scene manifest or scene file; empty: the sample development
  std::string dataDir;  // empty: a fresh temporary folder
  PlatformKind platform = PlatformKind::Desktop;
  Vec2 screen{1080, 1920};
  float dt = 1.f / 60;
  std::string locale = "en-US";
  std::string script;
  std::string dump;
  bool verbose = false;
};

// Parses the arguments after the program name; on a mistake returns none and sets `error`.
std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& args, std::string* error);
extern const char* const kHostUsage;

}  // namespace orv

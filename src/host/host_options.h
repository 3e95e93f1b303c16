// The command line of `orvanta`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/math.h"

namespace orv {

struct HostOptions {
  std::string printOnly;  // --help or --version: the text to print, and nothing else to do
  bool headless = false;
  std::string scene;    // a development, scene manifest or scene file; empty: the sample development
  std::string dataDir;  // empty: a fresh temporary folder
  std::string serve;    // the embedded content server's folder; empty: the sample content
  std::string server;   // an outside content server's base address instead of the embedded one
  std::string caFile;   // PEM file of the CAs trusted for https instead of the system's store
  bool httpsOnly = false;  // plain http is refused (needs an https --server)
  PlatformKind platform = PlatformKind::Desktop;
  Vec2 screen{1080, 1920};
  bool screenGiven = false;  // --screen was given (the window otherwise fits the display)
  float dt = 1.f / 60;
  std::string locale = "en-US";
  std::string script;
  std::string dump;
  bool verbose = false;
  bool render = false;  // headless: draw every frame offscreen (a script with screenshots does anyway)
  // The AR kit on a camera: a V4L2 device (--camera, empty: the first one found) or a video file
  // or image folder (--camera-file). The window always uses a camera; headless runs use the
  // simulated kit unless one of the two is given.
  bool camera = false;
  std::string cameraDevice;
  std::string cameraFile;
  std::string cameraSettings;  // intrinsics; empty: from the frame size and a 60-degree view
};

// Parses the arguments after the program name; on a mistake returns none and sets `error` to one
// line naming the argument and what is wrong with it. Reads no files: CheckHostOptions does.
std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& args, std::string* error);

}  // namespace orv

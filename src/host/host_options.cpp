/*
 * Turns the command line into a HostOptions value in one pass, then checks the combinations. The
 * first mistake sets the error text and returns none, so a caller never gets half-filled options.
 * Because the combinations are checked after the loop, the order of the arguments does not matter
 * to them. They test for empty strings, so an option with an empty value counts there as not
 * given.
 */
#include "host/host_options.h"

#include <charconv>

namespace orv {

const char* const kHostUsage =
    "usage: orvanta [--headless] [--scene FILE] [--data-dir DIR] [--platform desktop|android|ios]\n"
    "               [--screen WxH] [--dt S] [--locale TAG] [--verbose] [--render] [--script FILE]\n"
    "               [--dump FILE]\n"
    "               [--serve DIR | --server URL [--ca-file PEM] [--https-only]]\n"
    "               [--camera [DEVICE] | --camera-file VIDEO|FOLDER] [--camera-settings FILE]\n";

namespace {

// The whole string must be a number: for "30fps" from_chars reads 30 and stops at the f, so the
// end test fails. *out may therefore have changed even when this returns false.
bool ParseFloat(const std::string& s, float* out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& args, std::string* error) {
  HostOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i onto the value, so the loop's own ++i then steps past it.
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size()) {
        *error = a + " needs a value";
        return false;
      }
      *out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Arguments after --help are not looked at, and the checks below are skipped.
      o.help = true;
      return o;
    }
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--render") {
      o.render = true;
    } else if (a == "--scene") {
      if (!value(&o.scene)) return std::nullopt;
    } else if (a == "--data-dir") {
      if (!value(&o.dataDir)) return std::nullopt;
    } else if (a == "--serve") {
      if (!value(&o.serve)) return std::nullopt;
    } else if (a == "--server") {
      if (!value(&o.server)) return std::nullopt;
    } else if (a == "--ca-file") {
      if (!value(&o.caFile)) return std::nullopt;
    } else if (a == "--https-only") {
      o.httpsOnly = true;
    } else if (a == "--script") {
      if (!value(&o.script)) return std::nullopt;
    } else if (a == "--dump") {
      if (!value(&o.dump)) return std::nullopt;
    } else if (a == "--locale") {
      if (!value(&o.locale)) return std::nullopt;
    } else if (a == "--platform") {
      if (!value(&v)) return std::nullopt;
      if (v == "desktop") o.platform = PlatformKind::Desktop;
      else if (v == "android") o.platform = PlatformKind::Android;
      else if (v == "ios") o.platform = PlatformKind::IOS;
      else {
        *error = "--platform is desktop, android or ios, not " + v;
        return std::nullopt;
      }
    } else if (a == "--screen") {
      if (!value(&v)) return std::nullopt;
      size_t x = v.find('x');
      float w, h;
      // "1080x1920" splits at index 4; in "10x20x30" the second x stays in the height, which then
      // fails to parse. w and h are compared only once both are set, as || stops at the first true
      // test.
      if (x == std::string::npos || !ParseFloat(v.substr(0, x), &w) || !ParseFloat(v.substr(x + 1), &h) || w < 1 || h < 1) {
        *error = "--screen is WIDTHxHEIGHT in pixels, not " + v;
        return std::nullopt;
      }
      o.screen = {w, h};
      o.screenGiven = true;
    } else if (a == "--camera") {
      o.camera = true;
      // The device is optional: in "--camera --verbose" the dash leaves the next argument to the
      // loop, and cameraDevice stays empty.
      if (i + 1 < args.size() && !args[i + 1].starts_with("-")) o.cameraDevice = args[++i];
    } else if (a == "--camera-file") {
      if (!value(&o.cameraFile)) return std::nullopt;
      o.camera = true;
    } else if (a == "--camera-settings") {
      if (!value(&o.cameraSettings)) return std::nullopt;
    } else if (a == "--dt") {
      if (!value(&v)) return std::nullopt;
      // !(dt > 0) also refuses NaN, which from_chars accepts; 1 passes, 0 and 1.5 do not.
      if (!ParseFloat(v, &o.dt) || !(o.dt > 0) || o.dt > 1) {
        *error = "--dt is a frame duration in seconds, above 0 and at most 1, not " + v;
        return std::nullopt;
      }
    } else {
      *error = "unknown argument " + a;
      return std::nullopt;
    }
  }
  // A bare --camera may accompany --camera-file, since cameraDevice is then empty.
  if (!o.cameraFile.empty() && !o.cameraDevice.empty()) {
    *error = "--camera DEVICE and --camera-file FILE exclude each other";
    return std::nullopt;
  }
  if (!o.serve.empty() && !o.server.empty()) {
    *error = "--serve DIR and --server URL exclude each other";
    return std::nullopt;
  }
  // The embedded server speaks plain http only.
  if (o.httpsOnly && !o.server.starts_with("https://")) {
    *error = "--https-only needs --server https://...";
    return std::nullopt;
  }
  if (o.headless && o.script.empty()) {
    *error = "--headless needs --script FILE";
    return std::nullopt;
  }
  return o;
}

}  // namespace orv

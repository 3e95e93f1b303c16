/*
 * Turns command-line arguments into a HostOptions with CLI11. Describe binds most options straight
 * to HostOptions fields, while platform, screen size and frame time land as text in Texts; their
 * checks run during parsing, and ParseHostOptions converts them afterwards with the same parse
 * functions. Rules between options are tested last, on the finished values. Help and version leave
 * early with just the text to print, and a mistake gives nullopt with one line in `error`.
 */
#include "host/host_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>

namespace orv {
namespace {

constexpr const char* kUsage =
    "usage: orvanta [--headless] [--scene FILE] [--data-dir DIR] [--platform desktop|android|ios]\n"
    "               [--screen WxH] [--dt S] [--locale TAG] [--verbose] [--render] [--script FILE]\n"
    "               [--dump FILE]\n"
    "               [--serve DIR | --server URL [--ca-file PEM] [--https-only]]\n"
    "               [--camera [DEVICE] | --camera-file VIDEO|FOLDER] [--camera-settings FILE]\n";

constexpr const char* kFooter =
    "Without --headless the app opens in a window. Paths are relative to the current folder.\n"
    "Exit codes of a headless run: 0 every expectation held, 1 one failed, 2 a script error or\n"
    "a wrong argument.";

// The synopsis heads the help, as it does a wrong argument's hint.
class HostFormatter : public CLI::Formatter {
 public:
  // CLI11 calls this for the usage part of the help; overriding it replaces the generated
  // synopsis.
  std::string make_usage(const CLI::App*, std::string) const override { return kUsage; }
};

// The number must fill the whole text: "60" passes, "60px" stops at the p and fails, and an empty
// text fails too. from_chars ignores the process locale, so the decimal sign is a point
// everywhere.
bool ParseFloat(const std::string& s, float* out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && end == s.data() + s.size();
}

std::optional<Vec2> ParseScreen(const std::string& s) {
  size_t x = s.find('x');
  float w, h;
  // For "1080x1920" the x is at 4, giving 1080 and 1920. The tests short-circuit, so `w` and `h`
  // are compared only after both were parsed. A second x ends up in the height and fails it.
  if (x == std::string::npos || !ParseFloat(s.substr(0, x), &w) || !ParseFloat(s.substr(x + 1), &h) || w < 1 || h < 1)
    return std::nullopt;
  return Vec2{w, h};
}

std::optional<PlatformKind> ParsePlatform(const std::string& s) {
  if (s == "desktop") return PlatformKind::Desktop;
  if (s == "android") return PlatformKind::Android;
  if (s == "ios") return PlatformKind::IOS;
  return std::nullopt;
}

std::optional<float> ParseDt(const std::string& s) {
  float dt;
  // `!(dt > 0)` also refuses NaN, which from_chars accepts as a number and `dt <= 0` would let
  // through.
  if (!ParseFloat(s, &dt) || !(dt > 0) || dt > 1) return std::nullopt;
  return dt;
}

// A check whose failure reads "--OPTION: REASON, not VALUE".
template <typename Parse>
CLI::Validator Reads(Parse parse, std::string reason) {
  // CLI11 takes an empty result as a pass. The parsed value is dropped here, and the empty
  // description adds nothing to the option's help.
  return CLI::Validator(
      [parse, reason](std::string& value) { return parse(value) ? std::string() : reason + ", not " + value; }, "");
}

// The raw texts of the options that are parsed beyond a plain string.
struct Texts {
  // Empty means the option was not given, so the default in HostOptions stands.
  std::string platform, screen, dt;
};

// CLI11 keeps references to the fields of `o` and `t` and writes them during `parse`, so both must
// outlive that call.
void Describe(CLI::App& app, HostOptions& o, Texts& t) {
  app.formatter(std::make_shared<HostFormatter>());
  // Set before the options are added, as CLI11 copies these defaults into an option when it is
  // created. With `--dt 0.1 --dt 0.2` the run uses 0.2.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);  // the last one counts
  app.allow_extras();  // told below as one unknown argument, not as a reversed list
  app.get_formatter()->column_width(34);
  app.footer(kFooter);
  app.set_version_flag("--version", "orvanta " ORVANTA_VERSION, "Print the version and exit");

  // CLI11 does not wrap descriptions: a "\n" continues one under the column.
  app.add_flag("--headless", o.headless, "No window: --script runs on simulated device\nservices, with a fixed frame time");
  app.add_option("--script", o.script, "The script of a headless run (the README\ndescribes the script language)")
      ->type_name("FILE");
  app.add_option("--scene", o.scene, "A development, scene manifest or scene file;\ndefault: the sample development")
      ->type_name("FILE");
  app.add_option("--data-dir", o.dataDir,
                 "The app's data folder, made when missing;\ndefault: a fresh temporary folder (headless)\n"
                 "or the user's data folder (window)")
      ->type_name("DIR");
  app.add_option("--platform", t.platform, "The platform kind the app runs as: folders,\npackage suffix, viewers; default: desktop")
      ->type_name("desktop|android|ios")
      ->check(Reads(ParsePlatform, "desktop, android or ios"));
  app.add_option("--screen", t.screen, "The screen size in pixels; default: 1080x1920\nheadless, fitted to the display in a window")
      ->type_name("WxH")
      ->check(Reads(ParseScreen, "WIDTHxHEIGHT in pixels"));
  app.add_option("--dt", t.dt, "Headless: every frame's duration in seconds;\ndefault: 1/60")
      ->type_name("S")
      ->check(Reads(ParseDt, "a frame duration in seconds, above 0 and at most 1"));
  app.add_option("--locale", o.locale, "The device's locale, whose number format the\napp reads; default: en-US")
      ->type_name("TAG");
  app.add_flag("--verbose", o.verbose, "Echo the app's diagnostic log");
  app.add_flag("--render", o.render, "Headless: draw every frame offscreen (a script\nwith screenshot does anyway)");
  app.add_option("--dump", o.dump, "Write the scene's state to FILE at the end")->type_name("FILE");

  app.add_option("--serve", o.serve, "The folder the embedded content server serves;\ndefault: the sample content")
      ->type_name("DIR");
  app.add_option("--server", o.server, "An outside content server instead of the\nembedded one: http://HOST:PORT or https://...")
      ->type_name("URL");
  app.add_option("--ca-file", o.caFile, "Trust only the CAs in this PEM file for https,\nnot the system's store")
      ->type_name("PEM");
  app.add_flag("--https-only", o.httpsOnly, "Refuse plain http, in redirects too (needs an\nhttps --server)");

  // The device name may be left out; the bound string is then empty, just as without the option,
  // so ParseHostOptions counts occurrences instead.
  app.add_option("--camera", o.cameraDevice, "The AR view on a V4L2 webcam; default: the\nfirst one found")
      ->type_name("[DEVICE]")
      ->expected(0, 1);
  app.add_option("--camera-file", o.cameraFile, "The AR view on a video file or a folder of PNG\nor JPEG frames, played in a loop")
      ->type_name("VIDEO|FOLDER");
  app.add_option("--camera-settings", o.cameraSettings,
                 "The camera's intrinsics: OpenCV's calibration\nor {\"field_of_view\": DEGREES}; default: from\n"
                 "the frame size and a 60-degree view")
      ->type_name("FILE");
}

// The options that exclude or need each other.
std::string CrossCheck(const HostOptions& o) {
  // This tests the device name, not the presence of `--camera`: a bare `--camera` beside
  // `--camera-file` passes.
  if (!o.cameraFile.empty() && !o.cameraDevice.empty()) return "--camera DEVICE and --camera-file FILE exclude each other";
  if (!o.serve.empty() && !o.server.empty()) return "--serve DIR and --server URL exclude each other";
  // The embedded server speaks plain http only.
  if (o.httpsOnly && !o.server.starts_with("https://")) return "--https-only needs --server https://...";
  if (o.headless && o.script.empty()) return "--headless needs --script FILE";
  return {};
}

}  // namespace

std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& args, std::string* error) {
  HostOptions o;
  Texts t;
  CLI::App app("", "orvanta");
  Describe(app, o, t);
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
  try {
    // CallForHelp and CallForVersion derive from ParseError, so their handlers must stand before
    // its own. They also return ahead of CrossCheck: `--help` works beside options that exclude
    // each other.
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    o.printOnly = app.help();
    return o;
  } catch (const CLI::CallForVersion& e) {
    o.printOnly = std::string(e.what()) + "\n";
    return o;
  } catch (const CLI::ParseError& e) {
    *error = e.what();
    return std::nullopt;
  }
  if (!app.remaining().empty()) {
    *error = "unknown argument " + app.remaining().front();
    return std::nullopt;
  }
  // The checks set in Describe accepted these texts during parsing, so the optionals dereferenced
  // here hold a value.
  if (!t.platform.empty()) o.platform = *ParsePlatform(t.platform);
  if (!t.screen.empty()) {
    o.screen = *ParseScreen(t.screen);
    o.screenGiven = true;
  }
  if (!t.dt.empty()) o.dt = *ParseDt(t.dt);
  o.camera = app.count("--camera") > 0 || !o.cameraFile.empty();
  *error = CrossCheck(o);
  // CrossCheck's result has overwritten `error`, so it is empty after a successful parse.
  if (!error->empty()) return std::nullopt;
  return o;
}

}  // namespace orv

#include "host/headless_app.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "backends/linux/http_curl.h"
#include "backends/linux/linux_file_system.h"
#include "backends/linux/linux_image_codecs.h"
#include "backends/linux/package_zip.h"
#include "backends/sim/sim_platform.h"
#include "engine/runtime.h"
#include "engine/scene_file_error.h"
#include "engine/services.h"
#include "engine/state_dump.h"
#include "host/content_serving.h"
#include "host/development.h"
#include "host/device_commands.h"
#include "host/render_commands.h"
#include "host/script_runner.h"
#include "host/server_commands.h"

namespace orv {
namespace {

// A folder that lives as long as the run, unless the user named one.
class DataFolder {
 public:
  explicit DataFolder(const std::string& given) {
    if (!given.empty()) {
      path_ = given;
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "orvanta-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary data folder");
    path_ = pattern;
    owned_ = true;
  }
  ~DataFolder() {
    std::error_code ignored;
    if (owned_) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  bool owned_ = false;
};

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int RunHeadless(const HostOptions& options) {
  auto script = ReadFile(options.script);
  if (!script) {
    std::cerr << "orvanta: cannot read script " << options.script << "\n";
    return 2;
  }
  DataFolder data(options.dataDir);
  std::filesystem::create_directories(data.Path());
  ContentServing serving = StartContentServing(options);
  if (!serving.error.empty()) {
    std::cerr << "orvanta: " << serving.error << "\n";
    return 2;
  }

  std::unique_ptr<HeadlessRendering> rendering;
  if (options.render || ScriptTakesScreenshots(*script)) {
    std::string error;
    rendering = HeadlessRendering::Start(&error);
    if (!rendering) {
      std::cerr << "orvanta: " << error << "\n";
      return 2;
    }
  }

  SimPlatform sim({.platform = options.platform, .dataDir = data.Path(), .screenSize = options.screen,
                   .localeTag = options.locale});
  LinuxFileSystem files;
  CurlHttpClient http;
  LinuxImageCodecs codecs;
  ZipPackageLoader packages;
  InstallServices({.device = &sim.device, .files = &files, .freeSpace = &sim.freeSpace, .http = &http,
                   .packages = &packages, .xr = &sim.xr, .ar = &sim.ar,
                   .capture = rendering ? &rendering->Capture() : &sim.capture, .codecs = &codecs,
                   .gallery = &sim.gallery, .shareSheet = &sim.shareSheet, .java = &sim.java, .clock = &sim.clock});

  Runtime runtime;
  runtime.Log().echo = options.verbose;
  runtime.SetScreenSize(options.screen);
  runtime.AddPoller([&http] { http.Poll(); });
  if (rendering) {
    runtime.Log().Add("Render: " + rendering->Description());
    runtime.SetRenderer([&] { rendering->Render(runtime.GetScene(), runtime.ScreenSize()); });
  }
  try {
    runtime.SetBuildScenes(LoadDevelopment(options.scene.empty() ? SampleDevelopmentPath() : options.scene));
    runtime.LoadScene(0);
  } catch (const SceneFileError& e) {
    std::cerr << "orvanta: " << e.what() << "\n";
    return 2;
  }

  script::ScriptRunner runner({.frame =
                                   [&] {
                                     try {
                                       runtime.Frame(options.dt);
                                     } catch (const SceneFileError& e) {
                                       // A scene loaded in the background failed; nothing can go on.
                                       std::cerr << "orvanta: " << e.what() << "\n";
                                       std::exit(2);
                                     }
                                   },
                               .ended = [&sim] { return sim.device.QuitRequested(); },
                               .frameSeconds = options.dt,
                               .out = &std::cout});
  AddDeviceCommands(runner, sim);
  if (rendering) AddRenderCommands(runner, *rendering);
  AddServerCommands(runner, serving.embedded.get());
  int code = runner.Run(*script, options.script);

  if (!options.dump.empty()) {
    std::ofstream out(options.dump);
    out << DumpScene(runtime.GetScene()).dump(2) << "\n";
    if (!out) {
      std::cerr << "orvanta: cannot write " << options.dump << "\n";
      return 2;
    }
  }
  InstallServices({});
  return code;
}

}  // namespace orv

/*
 * Runs the app without a window from a script and returns the exit code. The script is read first,
 * since its text helps decide whether a renderer is needed; the data folder, content server,
 * renderer and camera follow, then the services and the runtime that uses them. With scene 0
 * loaded, the script's commands act on these same objects through references, and the runner
 * advances frames by a fixed step. Locals are destroyed in reverse order, so whatever is pointed
 * to must be declared before what points to it.
 */
#include "host/headless_app.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/runtime.h"
#include "engine/scene_file/scene_file_error.h"
#include "engine/scene_file/state_dump.h"
#include "host/camera_host.h"
#include "host/content_serving.h"
#include "host/development.h"
#include "host/headless_services.h"
#include "host/layout_commands.h"
#include "host/device_commands.h"
#include "host/render_commands.h"
#include "host/script_runner.h"
#include "host/server_commands.h"

namespace orv {
namespace {

// A folder that lives as long as the run, unless the user named one; no path when none could be made.
class DataFolder {
 public:
  // mkdtemp replaces the X's in `pattern` with a unique suffix and creates the folder. On failure
  // `path_` stays empty, which RunHeadless tests. A folder named by the user leaves `owned_`
  // false, so the destructor does not delete it.
  explicit DataFolder(const std::string& given) {
    if (!given.empty()) {
      path_ = given;
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "orvanta-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    path_ = pattern;
    owned_ = true;
  }
  ~DataFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (owned_) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  bool owned_ = false;
};

// An unreadable file gives nullopt and an empty one an empty string, so an empty script is not
// taken for a missing one.
std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// Long on purpose, as the window's: the run's services live on this frame, made in order.
int RunHeadless(const HostOptions& options) {
  auto script = ReadFile(options.script);
  if (!script) {
    std::cerr << "orvanta: cannot read script " << options.script << "\n";
    return 2;
  }
  DataFolder data(options.dataDir);
  if (data.Path().empty()) {
    std::cerr << "orvanta: cannot create a temporary data folder\n";
    return 2;
  }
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

  // A camera or a clip instead of the simulated kit: the real tracker runs, and scripts read what
  // it tracks from the image targets.
  std::unique_ptr<CameraAr> camera;
  if (options.camera) {
    std::string error;
    camera = MakeCameraAr(options, false, DetectionMode::kInline, &error);
    if (!camera) {
      std::cerr << "orvanta: " << error << "\n";
      return 2;
    }
  }

  // The services keep plain pointers to the capture and the camera, so both are declared above and
  // outlive them. A null pointer selects the simulated counterpart.
  HeadlessServices services({.platform = options.platform, .dataDir = data.Path(), .screenSize = options.screen,
                             .localeTag = options.locale},
                            rendering ? &rendering->Capture() : nullptr, ContentHttpOptions(options), camera.get());
  SimPlatform& sim = services.sim;

  const std::string development = options.scene.empty() ? SampleDevelopmentPath() : options.scene;
  if (std::string error = InstallPackagedFiles(development, sim.device.PackagedFilesDir()); !error.empty()) {
    std::cerr << "orvanta: " << error << "\n";
    return 2;
  }

  // Declared after `services` and `rendering`, so it is destroyed first: its frame steps hold
  // references to both.
  Runtime runtime;
  runtime.Log().echo = options.verbose;
  runtime.SetScreenSize(options.screen);
  runtime.Context().settings.contentServerAddress = serving.address;
  services.AttachTo(runtime);
  if (camera) PollEveryFrame(runtime, *camera);
  if (rendering) {
    runtime.Log().Add("Render: " + rendering->Description());
    runtime.AddFrameStep(FramePhase::Drawing, [&] { rendering->Render(runtime); });
  }
  try {
    runtime.SetBuildScenes(LoadDevelopment(development));
    runtime.LoadScene(0);
  } catch (const SceneFileError& e) {
    std::cerr << "orvanta: " << e.what() << "\n";
    return 2;
  }

  script::ScriptRunner runner({.frame =
                                   [&]() -> std::string {
                                     // A scene file error can also surface in the middle of a
                                     // frame; it becomes the text this callback returns, and an
                                     // empty string means the frame went well.
                                     try {
                                       runtime.Frame(options.dt);
                                     } catch (const SceneFileError& e) {
                                       return e.what();
                                     }
                                     return {};
                                   },
                               .ended = [&sim] { return sim.device.QuitRequested(); },
                               .frameSeconds = options.dt,
                               .out = &std::cout});
  AddDeviceCommands(runner, sim, /*simulatedAr=*/!camera);
  if (rendering) AddRenderCommands(runner, *rendering);
  AddServerCommands(runner, serving);
  AddLayoutCommands(runner);
  // The app starts again on the same data folder, as a user would close and reopen it: what the
  // app held of the device goes with it (viewer device, camera and tracker, orientation lock).
  runner.AddCommand("restart", "restart", [&runtime, &sim](const std::vector<std::string>& args) -> std::string {
    if (!args.empty()) return script::ScriptRunner::kWrongUsage;
    sim.xr.Restart();
    sim.ar.StopTracker();
    sim.ar.StopCamera();
    sim.device.SetAutoRotateToLandscapeRight(true);
    sim.device.RequestOrientation(ScreenOrientation::Auto);
    // Loading comes last, so the first scene starts on the device state reset above.
    runtime.LoadScene(0);
    return {};
  });
  int code = runner.Run(*script, options.script);

  // The dump is written after failed expectations too, as `code` is not looked at here; a failed
  // write replaces it with 2.
  if (!options.dump.empty() && !WriteSceneDump(runtime.GetScene(), options.dump)) {
    std::cerr << "orvanta: cannot write " << options.dump << "\n";
    return 2;
  }
  return code;
}

}  // namespace orv

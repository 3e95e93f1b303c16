/*
 * Runs the app in a desktop window, from opening it to the exit code. The services are locals of
 * one function; the runtime gets pointers to them, so they must outlive it. In each pass of the
 * loop the window collects events into the input, the touches go to the runtime, one frame updates
 * and draws, then audio follows the scene and the picture is shown. A reported setup error, a
 * broken scene file or a dump that cannot be written returns 2, a normal end 0.
 */
#include "host/window_app.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "backends/linux/desktop_device.h"
#include "backends/linux/desktop_gallery.h"
#include "backends/linux/desktop_xr.h"
#include "backends/linux/http_curl.h"
#include "backends/linux/linux_file_system.h"
#include "backends/linux/linux_free_space.h"
#include "backends/linux/linux_image_codecs.h"
#include "backends/linux/cairo_document.h"
#include "backends/linux/poppler_pdf.h"
#include "backends/linux/package_zip.h"
#include "backends/linux/system_wall_clock.h"
#include "backends/sdl/audio_mixer.h"
#include "backends/sdl/sdl_window.h"
#include "backends/sdl/window_input.h"
#include "engine/core/runtime.h"
#include "engine/scene_file/scene_file_error.h"
#include "engine/scene_file/state_dump.h"
#include "engine/services/url_document_opener.h"
#include "engine/ui/ui_scroll.h"
#include "host/camera_host.h"
#include "host/content_serving.h"
#include "host/development.h"
#include "render/framebuffer_capture.h"
#include "render/scene_renderer.h"

namespace orv {
namespace {

constexpr float kLongestFrame = 0.1f;  // a stall is not replayed as one huge step
constexpr int kAudioRate = 48000;

// A variable that is set but empty counts as unset. XDG_DATA_HOME wins over HOME, and the
// temporary folder is the last resort: with only HOME=/home/u the data goes under
// /home/u/.local/share.
std::string UserDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/orvanta-selu";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/orvanta-selu";
  return (std::filesystem::temp_directory_path() / "orvanta-selu").string();
}

}  // namespace

// Long on purpose: every service of the run lives on this frame for the whole run, made in the
// order they need each other; split up, they would travel in a struct made only for that.
int RunWindow(const HostOptions& options) {
  AudioMixer mixer(kAudioRate);  // outlives the window's audio device that calls it
  SdlWindow window;
  std::string error;
  if (!window.Open("Orvanta Selu", options.screenGiven ? options.screen : Vec2{}, &error)) {
    std::cerr << "orvanta: " << error << "\n";
    return 2;
  }
  auto renderer = SceneRenderer::Create(&error);
  if (!renderer) {
    std::cerr << "orvanta: " << error << "\n";
    return 2;
  }

  // The embedded content server (or the outside one named by --server) for the scenes' requests.
  ContentServing serving = StartContentServing(options);
  if (!serving.error.empty()) {
    std::cerr << "orvanta: " << serving.error << "\n";
    return 2;
  }

  std::string dataDir = options.dataDir.empty() ? UserDataFolder() : options.dataDir;
  std::filesystem::create_directories(dataDir);
  DesktopDevice device({.dataDir = dataDir, .localeTag = options.locale});
  const AppFolders appFolders({device.AppDataDir(), device.PrivateDataDir()});
  LinuxFileSystem files(appFolders);
  LinuxFreeSpace freeSpace(dataDir);
  CurlHttpOptions httpOptions = ContentHttpOptions(options);
  httpOptions.folders = appFolders;
  CurlHttpClient http(httpOptions);
  LinuxImageCodecs codecs;
  ZipPackageLoader packages;
  PopplerPdfRenderer pdf;
  CairoDocumentWriter printer;
  SystemWallClock clock;
  DesktopXr xr;
  // A webcam (the one named, or the first found) or a clip played in a loop.
  auto ar = MakeCameraAr(options, true, DetectionMode::kWorker, &error);
  if (!ar) {
    std::cerr << "orvanta: " << error << "\n";
    return 2;
  }
  FramebufferCapture capture;
  DesktopGallery gallery(UserPicturesFolder());
  DesktopShareSheet shareSheet;
  UrlDocumentOpener documents(device);
  const std::string development = options.scene.empty() ? SampleDevelopmentPath() : options.scene;
  // Packaged files are put in place before any scene loads from the same development.
  if (std::string error = InstallPackagedFiles(development, device.PackagedFilesDir()); !error.empty()) {
    std::cerr << "orvanta: " << error << "\n";
    return 2;
  }

  // Declared after the services, so it is destroyed before them and its pointers to them hold to
  // the end.
  Runtime runtime;
  runtime.Context().InstallServices({.device = &device, .files = &files, .freeSpace = &freeSpace, .http = &http,
                                     .packages = &packages, .xr = &xr, .ar = ar.get(), .capture = &capture,
                                     .codecs = &codecs, .gallery = &gallery, .shareSheet = &shareSheet, .documents = &documents,
                                     .clock = &clock, .pdf = &pdf, .printer = &printer});
  runtime.Context().settings.contentServerAddress = serving.address;
  runtime.Log().echo = options.verbose;
  // glGetString needs a current OpenGL context, so the window must be open by now.
  runtime.Log().Add(std::string("Render: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  WindowInput input;
  // Runtime, device and input must agree on the size, so one function sets all three, here and on
  // the window's resize event.
  auto resized = [&] {
    Vec2 size = window.DrawablePixels();
    runtime.SetScreenSize(size);
    device.SetScreenSize(size);
    input.SetScreen(size.y, window.PixelsPerPoint());
  };
  // Called by hand once: the events are handed over only with Pump, and the scene below loads
  // against a known size.
  resized();
  runtime.AddFrameStep(FramePhase::Services, [&http] { http.Poll(); });
  PollEveryFrame(runtime, *ar);
  runtime.AddFrameStep(FramePhase::Drawing, [&] {
    // Framebuffer 0 is the window's own. The capture source is set after Render, with the same
    // size as the picture just drawn.
    Vec2 size = runtime.ScreenSize();
    renderer->Render(runtime, 0, int(size.x), int(size.y));
    capture.SetSource(0, int(size.x), int(size.y));
  });
  AudioFollower follower;
  if (std::string silent = window.OpenAudio(mixer); !silent.empty()) runtime.Log().Add(silent);

  try {
    runtime.SetBuildScenes(LoadDevelopment(development));
    runtime.LoadScene(0);
  } catch (const SceneFileError& e) {
    std::cerr << "orvanta: " << e.what() << "\n";
    return 2;
  }

  const WindowEvents events{
      .resized = resized,
      .back = [&] { runtime.Input().backPending = true; },
      .edit = [&](TextEdit edit) { runtime.Input().editsPending.push_back(std::move(edit)); },
      // In the viewer the mouse is the head; a held button does not drag as well.
      .look = [&](float dx, float dy) {
        if (!xr.StereoEnabled()) return false;
        xr.MouseMoved(dx, dy);
        return true;
      },
      .wheel = [&](float steps, float x, float y) {
        // The event comes in points from the top, the scene counts pixels from the bottom: at
        // scale 2 on a screen 1600 pixels high, (100, 200) becomes (200, 1200).
        float scale = window.PixelsPerPoint();
        ScrollView* view = ScrollViewAt(runtime.GetScene(), {x * scale, runtime.ScreenSize().y - y * scale});
        if (view) view->Wheel(steps);
        return view != nullptr;
      }};
  while (!device.QuitRequested() && window.Pump(input, events)) {
    runtime.Input().touches = input.NextFrame();
    // A stall of 0.35 s counts as 0.1 s.
    float dt = std::min(kLongestFrame, window.FrameSeconds());
    // A scene file error can surface in a frame too, so it is caught here as at the start.
    try {
      runtime.Frame(dt);
    } catch (const SceneFileError& e) {
      std::cerr << "orvanta: " << e.what() << "\n";
      return 2;
    }
    // After the frame, so the mixer follows the scene as it now stands, also when the frame
    // changed it.
    follower.Sync(runtime.GetScene(), mixer);
    // Typed text (and an input method's window) only while a field asks for a keyboard.
    window.TakeTextInput(device.Keyboard() != KeyboardKind::Hidden);
    window.Present();
  }
  // Written after the last frame, so it holds the state the run ended in.
  if (!options.dump.empty() && !WriteSceneDump(runtime.GetScene(), options.dump)) {
    std::cerr << "orvanta: cannot write " << options.dump << "\n";
    return 2;
  }
  // No frame may run past this point: the Drawing step calls through this pointer.
  renderer.reset();
  return 0;
}

}  // namespace orv

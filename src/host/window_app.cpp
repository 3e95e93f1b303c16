#include "host/window_app.h"

#include <SDL2/SDL.h>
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
#include "backends/linux/package_zip.h"
#include "backends/linux/system_wall_clock.h"
#include "backends/sim/sim_ar.h"
#include "backends/sim/sim_java_bridge.h"
#include "engine/runtime.h"
#include "engine/scene_file_error.h"
#include "engine/services.h"
#include "host/audio_mixer.h"
#include "host/content_serving.h"
#include "host/development.h"
#include "host/window_input.h"
#include "render/framebuffer_capture.h"
#include "render/scene_renderer.h"

namespace orv {
namespace {

constexpr float kLongestFrame = 0.1f;  // a stall is not replayed as one huge step
constexpr int kTargetFrameMs = 16;
constexpr int kAudioRate = 48000;

std::string UserDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/orvanta-selu";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/orvanta-selu";
  return (std::filesystem::temp_directory_path() / "orvanta-selu").string();
}

// A phone-shaped window that fits the display, unless the screen size was given.
Vec2 WindowSize(const HostOptions& options) {
  if (options.screenGiven) return options.screen;
  SDL_Rect usable{0, 0, 1280, 720};
  SDL_GetDisplayUsableBounds(0, &usable);
  float height = float(usable.h) * 0.9f;
  return {std::round(height * 9 / 16), std::round(height)};
}

struct Sdl {
  bool video = false;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  SDL_AudioDeviceID audio = 0;
  ~Sdl() {
    if (audio) SDL_CloseAudioDevice(audio);
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    if (video) SDL_Quit();
  }
};

// Desktop OpenGL 3.3 core, else OpenGL ES 3.
bool OpenWindow(Sdl& sdl, Vec2 size, std::string* error) {
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  const struct {
    int profile, major, minor;
  } attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0}};
  for (auto& a : attempts) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    sdl.window = SDL_CreateWindow("Orvanta Selu", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(size.x),
                                  int(size.y), flags);
    if (!sdl.window) continue;
    sdl.gl = SDL_GL_CreateContext(sdl.window);
    if (sdl.gl) return true;
    SDL_DestroyWindow(sdl.window);
    sdl.window = nullptr;
  }
  *error = std::string("Window: no OpenGL 3.3 or OpenGL ES 3 window: ") + SDL_GetError();
  return false;
}

void MixAudio(void* mixer, Uint8* stream, int bytes) {
  static_cast<AudioMixer*>(mixer)->Mix(reinterpret_cast<int16_t*>(stream), bytes / int(2 * sizeof(int16_t)));
}

// Sound is optional: without an output device the app runs silent.
void OpenAudio(Sdl& sdl, AudioMixer& mixer, Runtime& runtime) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    runtime.Log().Add(std::string("Audio: no sound: ") + SDL_GetError());
    return;
  }
  SDL_AudioSpec want{};
  want.freq = kAudioRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = MixAudio;
  want.userdata = &mixer;
  sdl.audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!sdl.audio) {
    runtime.Log().Add(std::string("Audio: no sound: ") + SDL_GetError());
    return;
  }
  SDL_PauseAudioDevice(sdl.audio, 0);
}

}  // namespace

int RunWindow(const HostOptions& options) {
  AudioMixer mixer(kAudioRate);  // outlives the audio device that calls it
  Sdl sdl;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "orvanta: Window: SDL does not start: " << SDL_GetError() << "\n";
    return 2;
  }
  sdl.video = true;
  std::string error;
  if (!OpenWindow(sdl, WindowSize(options), &error)) {
    std::cerr << "orvanta: " << error << "\n";
    return 2;
  }
  SDL_GL_SetSwapInterval(1);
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
  LinuxFileSystem files;
  LinuxFreeSpace freeSpace(dataDir);
  CurlHttpClient http(ContentHttpOptions(options));
  LinuxImageCodecs codecs;
  ZipPackageLoader packages;
  SystemWallClock clock;
  DesktopXr xr;
  SimAr ar;
  FramebufferCapture capture;
  DesktopGallery gallery(UserPicturesFolder());
  DesktopShareSheet shareSheet;
  SimJavaBridge java;
  InstallServices({.device = &device, .files = &files, .freeSpace = &freeSpace, .http = &http, .packages = &packages,
                   .xr = &xr, .ar = &ar, .capture = &capture, .codecs = &codecs, .gallery = &gallery,
                   .shareSheet = &shareSheet, .java = &java, .clock = &clock});
  const std::string development = options.scene.empty() ? SampleDevelopmentPath() : options.scene;
  if (std::string error = InstallPackagedFiles(development, device.PackagedFilesDir()); !error.empty()) {
    std::cerr << "orvanta: " << error << "\n";
    return 2;
  }

  Runtime runtime;
  runtime.Log().echo = options.verbose;
  runtime.Log().Add(std::string("Render: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  WindowInput input;
  auto resized = [&] {
    int pixelsW = 0, pixelsH = 0, pointsW = 0, pointsH = 0;
    SDL_GL_GetDrawableSize(sdl.window, &pixelsW, &pixelsH);
    SDL_GetWindowSize(sdl.window, &pointsW, &pointsH);
    Vec2 size{float(std::max(pixelsW, 1)), float(std::max(pixelsH, 1))};
    runtime.SetScreenSize(size);
    device.SetScreenSize(size);
    input.SetScreen(size.y, pointsW > 0 ? size.x / float(pointsW) : 1);
  };
  resized();
  runtime.AddPoller([&http] { http.Poll(); });
  runtime.SetRenderer([&] {
    Vec2 size = runtime.ScreenSize();
    renderer->Render(runtime.GetScene(), 0, int(size.x), int(size.y));
    capture.SetSource(0, int(size.x), int(size.y));
  });
  AudioFollower follower;
  OpenAudio(sdl, mixer, runtime);

  try {
    runtime.SetBuildScenes(LoadDevelopment(development));
    runtime.LoadScene(0);
  } catch (const SceneFileError& e) {
    std::cerr << "orvanta: " << e.what() << "\n";
    return 2;
  }

  Uint64 last = SDL_GetPerformanceCounter();
  bool open = true;
  while (open && !device.QuitRequested()) {
    Uint64 frameStart = SDL_GetPerformanceCounter();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: open = false; break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized();
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) break;
          auto button = e.button.button == SDL_BUTTON_LEFT ? WindowInput::Button::Left : WindowInput::Button::Right;
          if (e.type == SDL_MOUSEBUTTONDOWN) input.ButtonDown(button, float(e.button.x), float(e.button.y));
          else input.ButtonUp(button, float(e.button.x), float(e.button.y));
          break;
        }
        case SDL_MOUSEMOTION:
          // In the viewer the mouse is the head; a held button does not drag as well.
          if (xr.StereoEnabled()) xr.MouseMoved(float(e.motion.xrel), float(e.motion.yrel));
          else input.Motion(float(e.motion.x), float(e.motion.y));
          break;
        case SDL_MOUSEWHEEL: {
          int x = 0, y = 0;
          SDL_GetMouseState(&x, &y);
          input.Wheel(e.wheel.preciseY, float(x), float(y));
          break;
        }
        case SDL_KEYDOWN:
          if (!e.key.repeat && IsBackKey(e.key.keysym.sym)) runtime.Input().backPending = true;
          break;
        default: break;
      }
    }
    if (!open) break;
    runtime.Input().touches = input.NextFrame();
    Uint64 now = SDL_GetPerformanceCounter();
    float dt = std::min(kLongestFrame, float(double(now - last) / double(SDL_GetPerformanceFrequency())));
    last = now;
    try {
      runtime.Frame(dt);
    } catch (const SceneFileError& e) {
      std::cerr << "orvanta: " << e.what() << "\n";
      return 2;
    }
    follower.Sync(runtime.GetScene(), mixer);
    SDL_GL_SwapWindow(sdl.window);
    // Without vertical sync (a virtual display) the loop would spin.
    auto spentMs = int(double(SDL_GetPerformanceCounter() - frameStart) * 1000 / double(SDL_GetPerformanceFrequency()));
    if (spentMs < kTargetFrameMs) SDL_Delay(Uint32(kTargetFrameMs - spentMs));
  }
  if (sdl.audio) SDL_PauseAudioDevice(sdl.audio, 1);
  renderer.reset();
  InstallServices({});
  return 0;
}

}  // namespace orv

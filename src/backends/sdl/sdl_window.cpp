/*
 * Opens a GL window, feeds it input, paces its frames and optionally plays a mixer's sound. Open
 * must succeed before the drawing, event and timing methods are used, because they work on the
 * window and the counters it sets. In a frame, Pump stamps frameStart_ and hands out the waiting
 * events, and Present swaps and sleeps according to that stamp. The mixer is read on SDL's audio
 * thread while everything else runs on the caller's, and the destructor ends that callback before
 * it takes the rest down.
 */
#include "backends/sdl/sdl_window.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "backends/sdl/audio_mixer.h"
#include "backends/sdl/window_input.h"

namespace orv {
namespace {

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card ALSA prints a screen of errors while SDL looks for one; the app then just
// has no sound, which its log says once. ALSA's error handler is one for the whole process, so
// setting it through our own handle on the library also quiets the copy SDL loads. The handle
// stays open for as long as the handler is needed, which is the whole run.
void QuietAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  // A library without this symbol gives null, and ALSA's own handler then stays in place.
  if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(IgnoreAlsaError);
}

constexpr int kTargetFrameMs = 16;

SDL_Window* AsWindow(void* w) { return static_cast<SDL_Window*>(w); }

// Nine tenths of the usable display height, in a 9:16 shape: a usable height of 1000 gives 900
// high and 506.25, rounded to 506, wide. The prefilled rectangle supplies the height when SDL
// cannot report the bounds.
Vec2 PhoneShaped() {
  SDL_Rect usable{0, 0, 1280, 720};
  SDL_GetDisplayUsableBounds(0, &usable);
  float height = float(usable.h) * 0.9f;
  return {std::round(height * 9 / 16), std::round(height)};
}

// SDL counts in bytes and the mixer in stereo frames of two 16-bit samples, so 4096 bytes are 1024
// frames.
void MixAudio(void* mixer, Uint8* stream, int bytes) {
  static_cast<AudioMixer*>(mixer)->Mix(reinterpret_cast<int16_t*>(stream), bytes / int(2 * sizeof(int16_t)));
}

}  // namespace

// Closing the audio device first guarantees that no callback is still using the mixer. The context
// goes before its window, and SDL_Quit comes last. Each step checks its own member, so this also
// works after an Open that failed or never ran.
SdlWindow::~SdlWindow() {
  if (audio_) {
    SDL_PauseAudioDevice(audio_, 1);
    SDL_CloseAudioDevice(audio_);
  }
  if (gl_) SDL_GL_DeleteContext(gl_);
  if (window_) SDL_DestroyWindow(AsWindow(window_));
  if (video_) SDL_Quit();
}

// `error` must not be null, since both failure paths write to it.
bool SdlWindow::Open(const std::string& title, Vec2 size, std::string* error) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *error = std::string("Window: SDL does not start: ") + SDL_GetError();
    return false;
  }
  // Set before any window exists, so that the destructor shuts SDL down even when both attempts
  // below fail.
  video_ = true;
  SDL_StopTextInput();  // typed text only while a field takes it
  if (size.x <= 0 || size.y <= 0) size = PhoneShaped();
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  const struct {
    int profile, major, minor;
  } attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0}};
  // GL attributes only affect windows created after they are set, so each attempt sets them all
  // and makes a new window. A window whose context fails is destroyed before the next attempt.
  for (auto& a : attempts) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(size.x),
                                          int(size.y), flags);
    if (!window) continue;
    if (SDL_GLContext gl = SDL_GL_CreateContext(window)) {
      window_ = window;
      gl_ = gl;
      SDL_GL_SetSwapInterval(1);
      // Both counters start here, so the first FrameSeconds measures from this point and not from
      // zero.
      lastFrame_ = frameStart_ = SDL_GetPerformanceCounter();
      return true;
    }
    SDL_DestroyWindow(window);
  }
  *error = std::string("Window: no OpenGL 3.3 or OpenGL ES 3 window: ") + SDL_GetError();
  return false;
}

std::string SdlWindow::OpenAudio(AudioMixer& mixer) {
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string("Audio: no sound: ") + SDL_GetError();
  SDL_AudioSpec want{};
  want.freq = mixer.Rate();
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = MixAudio;
  want.userdata = &mixer;
  // Allowing no changes (the last 0) makes SDL convert to the hardware's format itself, so the
  // callback can rely on 16-bit stereo at the mixer's rate.
  audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!audio_) return std::string("Audio: no sound: ") + SDL_GetError();
  // SDL opens devices paused; the callback starts running with this call.
  SDL_PauseAudioDevice(audio_, 0);
  return {};
}

Vec2 SdlWindow::DrawablePixels() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(AsWindow(window_), &w, &h);
  // At least 1 by 1, so that callers can divide by either side even when the window has no area.
  return {float(std::max(w, 1)), float(std::max(h, 1))};
}

float SdlWindow::PixelsPerPoint() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(AsWindow(window_), &w, &h);
  return w > 0 ? DrawablePixels().x / float(w) : 1;
}

bool SdlWindow::Pump(WindowInput& input, const WindowEvents& events) {
  // Present measures the frame's time from here, so handling events counts towards the budget.
  frameStart_ = SDL_GetPerformanceCounter();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: return false;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && events.resized) events.resized();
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
        if (events.look && events.look(float(e.motion.xrel), float(e.motion.yrel))) break;
        input.Motion(float(e.motion.x), float(e.motion.y));
        break;
      case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        // The pointer position is asked for separately and passed in window points, like the
        // button events.
        SDL_GetMouseState(&x, &y);
        if (events.wheel && events.wheel(e.wheel.preciseY, float(x), float(y))) break;
        input.Wheel(e.wheel.preciseY, float(x), float(y));
        break;
      }
      case SDL_KEYDOWN: {
        bool control = (e.key.keysym.mod & KMOD_CTRL) != 0;
        if (IsBackKey(e.key.keysym.sym)) {
          // A held key repeats its key-down event; only the first press goes back.
          if (!e.key.repeat && events.back) events.back();
        } else if (!events.edit) {
          break;
        } else if (control && e.key.keysym.sym == SDLK_v) {
          // SDL hands over its own allocation, which must be released with SDL_free once the
          // callback has returned.
          if (char* pasted = SDL_GetClipboardText()) {
            events.edit({EditKey::Text, pasted});
            SDL_free(pasted);
          }
        } else if (auto key = EditKeyOf(e.key.keysym.sym, control)) {
          bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
          events.edit({*key, {}, e.key.repeat != 0, shift});
        }
        break;
      }
      case SDL_TEXTINPUT:
        if (events.edit) events.edit({EditKey::Text, e.text.text});
        break;
      case SDL_TEXTEDITING:
        if (events.edit) events.edit({EditKey::Compose, e.edit.text});
        break;
      default: break;
    }
  }
  return true;
}

void SdlWindow::TakeTextInput(bool take) {
  if (take == bool(SDL_IsTextInputActive())) return;
  if (take) SDL_StartTextInput();
  else SDL_StopTextInput();
}

float SdlWindow::FrameSeconds() {
  Uint64 now = SDL_GetPerformanceCounter();
  // The counters are subtracted as integers before the conversion, which keeps small differences
  // exact.
  float seconds = float(double(now - lastFrame_) / double(SDL_GetPerformanceFrequency()));
  lastFrame_ = now;
  return seconds;
}

void SdlWindow::Present() {
  SDL_GL_SwapWindow(AsWindow(window_));
  // The time includes the swap. A swap that returns at once after 5 ms of work leaves 11 ms to
  // sleep; one that waited for the display until 16 ms leaves none.
  auto spentMs = int(double(SDL_GetPerformanceCounter() - frameStart_) * 1000 / double(SDL_GetPerformanceFrequency()));
  if (spentMs < kTargetFrameMs) SDL_Delay(Uint32(kTargetFrameMs - spentMs));
}

}  // namespace orv

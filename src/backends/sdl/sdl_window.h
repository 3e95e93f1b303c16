// The desktop window over SDL2: an OpenGL 3.3 core window (else OpenGL ES 3) with vertical sync,
// the optional sound output that pulls from an AudioMixer, and the event pump that turns the
// window's mouse and keys into WindowInput calls and a few callbacks. It knows nothing of the
// scene or the renderer; the host wires those.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/input.h"
#include "platform/math.h"

namespace orv {

class AudioMixer;
class WindowInput;

struct WindowEvents {
  std::function<void()> resized;
  std::function<void()> back;
  std::function<void(TextEdit)> edit;  // typed text, pasted text, editing keys
  // Relative mouse motion; true when it was taken (the viewer's head), so it does not drag.
  std::function<bool(float dx, float dy)> look;
  // Wheel steps (positive: away from the user) at a window point; true when it was taken (a
  // scroll view under the pointer), so it does not pinch.
  std::function<bool(float steps, float x, float y)> wheel;
};

class SdlWindow {
 public:
  SdlWindow() = default;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;
  ~SdlWindow();

  // Starts SDL's video and opens the window; `size` zero: phone-shaped, fitting the display.
  bool Open(const std::string& title, Vec2 size, std::string* error);
  // Sound is optional: an empty answer when it plays, else why the app runs silent. The mixer
  // must outlive the window.
  std::string OpenAudio(AudioMixer& mixer);

  Vec2 DrawablePixels() const;
  float PixelsPerPoint() const;  // above 1 on dense screens
  // Handles the events waiting; false once the window is closed.
  bool Pump(WindowInput& input, const WindowEvents& events);
  // Typed text comes as text events (through the system's input method) only while taken.
  void TakeTextInput(bool take);
  // Seconds since the previous call (the first call: since Open).
  float FrameSeconds();
  // Shows the frame, then waits out the rest of the frame budget (without vertical sync, on a
  // virtual display, the loop would spin).
  void Present();

 private:
  void* window_ = nullptr;
  void* gl_ = nullptr;
  uint32_t audio_ = 0;
  bool video_ = false;
  uint64_t lastFrame_ = 0;
  uint64_t frameStart_ = 0;
};

}  // namespace orv

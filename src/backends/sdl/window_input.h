// The window's mouse and keys as the app's input: the left button is one finger; a right-drag
// or the wheel is a two-finger pinch about the pointer (dragging up or wheeling up spreads the
// fingers); Escape is the back key, and editing keys go to the focused text field (Backspace is
// the back key only while no field has the focus). Window points (y down) become screen
// points (y up). Gathers the events of a frame and hands out that frame's touches. No SDL
// calls, so it runs in tests.
#pragma once

#include <SDL2/SDL_keycode.h>

#include <optional>
#include <vector>

#include "platform/input.h"

namespace orv {

bool IsBackKey(SDL_Keycode key);
// The editing key a key press is (Ctrl+A selects all); none for other keys. Paste is the host's,
// which reads the clipboard.
std::optional<EditKey> EditKeyOf(SDL_Keycode key, bool control);

class WindowInput {
 public:
  static constexpr float kPinchSpan = 200;       // pixels between the two fingers at the start
  static constexpr float kWheelStep = 40;        // spread per wheel step, pixels
  static constexpr int kWheelIdleFrames = 6;     // a wheel pinch lifts after this many quiet frames

  enum class Button { Left, Right };

  // Height of the screen in pixels, and pixels per window point (above 1 on dense screens).
  void SetScreen(float height, float pixelsPerPoint = 1);
  void ButtonDown(Button button, float windowX, float windowY);
  void ButtonUp(Button button, float windowX, float windowY);
  void Motion(float windowX, float windowY);
  void Wheel(float steps, float windowX, float windowY);

  // The touches of the coming frame: Began in the frame a finger lands (even when it lifted
  // again before the frame), Moved or Stationary while down, Ended once, then gone.
  std::vector<Touch> NextFrame();

  struct Finger {
    Vec2 position;
    Vec2 last;
    bool active = false;
    bool beganPending = false;
    bool endPending = false;
    bool Down() const { return active || beganPending; }
  };

 private:
  enum class Gesture { None, Finger, RightDrag, Wheel };

  Vec2 ToScreen(float x, float y) const { return {x * pixelsPerPoint_, height_ - y * pixelsPerPoint_}; }
  void StartPinch(Vec2 centre, Gesture kind);
  void Spread(float amount);
  void LiftAll();
  static bool Emit(Finger& finger, int32_t id, std::vector<Touch>& out);

  float height_ = 0;
  float pixelsPerPoint_ = 1;
  Gesture gesture_ = Gesture::None;
  Finger fingers_[2];
  Vec2 dragFrom_;
  int wheelIdle_ = 0;
};

}  // namespace orv

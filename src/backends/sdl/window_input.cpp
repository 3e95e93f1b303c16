/*
 * Turns mouse events into one or two simulated fingers and reports them as touches frame by frame.
 * The event methods only move fingers or mark them as landing or lifting; NextFrame sends those
 * marks through Emit and frees the gesture once no finger is down. Until then gesture_ decides
 * which events count. SetScreen has to come first, since every position is converted with its
 * height.
 */
#include "backends/sdl/window_input.h"

namespace orv {
namespace {

// A finger that lands at p in the coming frame.
WindowInput::Finger Landing(Vec2 p) { return {p, p, false, true, false}; }

}  // namespace

bool IsBackKey(SDL_Keycode key) { return key == SDLK_ESCAPE || key == SDLK_AC_BACK; }

std::optional<EditKey> EditKeyOf(SDL_Keycode key, bool control) {
  switch (key) {
    case SDLK_BACKSPACE: return EditKey::Backspace;
    case SDLK_DELETE: return EditKey::Delete;
    case SDLK_LEFT: return EditKey::Left;
    case SDLK_RIGHT: return EditKey::Right;
    case SDLK_HOME: return EditKey::Home;
    case SDLK_END: return EditKey::End;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return EditKey::Enter;
    case SDLK_a: return control ? std::optional(EditKey::SelectAll) : std::nullopt;
    default: return std::nullopt;
  }
}

// With a height of 800 and 2 pixels per point, window y 100 becomes screen y 600.
void WindowInput::SetScreen(float height, float pixelsPerPoint) {
  height_ = height;
  pixelsPerPoint_ = pixelsPerPoint > 0 ? pixelsPerPoint : 1;
}

// A centre at x 500 lands the fingers at 400 and 600.
void WindowInput::StartPinch(Vec2 centre, Gesture kind) {
  gesture_ = kind;
  float half = kPinchSpan / 2;
  fingers_[0] = Landing({centre.x - half, centre.y});
  fingers_[1] = Landing({centre.x + half, centre.y});
}

// Each finger takes half, so the gap changes by the whole amount; a negative one closes it.
void WindowInput::Spread(float amount) {
  fingers_[0].position.x -= amount / 2;
  fingers_[1].position.x += amount / 2;
}

void WindowInput::LiftAll() {
  for (Finger& f : fingers_)
    if (f.Down()) f.endPending = true;
}

void WindowInput::ButtonDown(Button button, float x, float y) {
  // A gesture that is lifting still counts, so a press before NextFrame has ended it is ignored.
  if (gesture_ != Gesture::None) return;  // one gesture at a time
  Vec2 p = ToScreen(x, y);
  if (button == Button::Left) {
    gesture_ = Gesture::Finger;
    fingers_[0] = Landing(p);
  } else {
    StartPinch(p, Gesture::RightDrag);
    dragFrom_ = p;
  }
}

void WindowInput::ButtonUp(Button button, float x, float y) {
  Vec2 p = ToScreen(x, y);
  if (button == Button::Left && gesture_ == Gesture::Finger) {
    fingers_[0].position = p;
    LiftAll();
  } else if (button == Button::Right && gesture_ == Gesture::RightDrag) {
    LiftAll();
  }
}

void WindowInput::Motion(float x, float y) {
  Vec2 p = ToScreen(x, y);
  // Once the lift is marked, later motion is ignored and the finger ends where the button was
  // released.
  if (gesture_ == Gesture::Finger && !fingers_[0].endPending) {
    fingers_[0].position = p;
  } else if (gesture_ == Gesture::RightDrag && !fingers_[0].endPending) {
    // dragFrom_ moves along with the pointer, so each event adds only its own change in height.
    Spread(p.y - dragFrom_.y);
    dragFrom_ = p;
  }
}

void WindowInput::Wheel(float steps, float x, float y) {
  if (gesture_ == Gesture::None) StartPinch(ToScreen(x, y), Gesture::Wheel);
  // Steps are dropped during another gesture or while the wheel's own pinch is lifting.
  if (gesture_ != Gesture::Wheel || fingers_[0].endPending) return;
  Spread(steps * kWheelStep);
  wheelIdle_ = 0;
}

bool WindowInput::Emit(Finger& f, int32_t id, std::vector<Touch>& out) {
  // Movement before the first frame shows as the next frame's movement, from the landing point.
  if (f.beganPending) {
    f.beganPending = false;
    f.active = true;
    out.push_back({id, f.last, {}, TouchPhase::Began});
    return true;
  }
  if (!f.active) return false;
  Vec2 delta = f.position - f.last;
  f.last = f.position;
  // A press and release between two frames gives Began in the first and Ended in the next.
  // Clearing the finger then keeps Ended from being sent twice.
  if (f.endPending) {
    out.push_back({id, f.position, delta, TouchPhase::Ended});
    f = {};
    return true;
  }
  out.push_back({id, f.position, delta, delta == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved});
  return true;
}

std::vector<Touch> WindowInput::NextFrame() {
  std::vector<Touch> touches;
  // The frame that sends Began is not counted, as the fingers are not active yet. After a single
  // wheel step, frames 2 to 7 count 1 to 6, and frame 8 lifts the fingers and sends Ended.
  if (gesture_ == Gesture::Wheel && !fingers_[0].endPending && fingers_[0].active && ++wheelIdle_ > kWheelIdleFrames)
    LiftAll();
  int count = gesture_ == Gesture::Finger ? 1 : 2;
  if (gesture_ == Gesture::None) count = 0;
  for (int i = 0; i < count; ++i) Emit(fingers_[i], i, touches);
  bool anyDown = false;
  // Checked after Emit, so a gesture whose fingers ended in this frame makes room for a new one at
  // once.
  for (int i = 0; i < count; ++i) anyDown = anyDown || fingers_[i].Down();
  if (!anyDown) gesture_ = Gesture::None;
  return touches;
}

}  // namespace orv

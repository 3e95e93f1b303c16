// Input as the features see it: the back key and touches. The hosts feed it (the window from
// the mouse and keys, the headless runner from its script).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace orv {

enum class TouchPhase : int32_t { Began, Moved, Stationary, Ended };

struct Touch {
  int32_t id = 0;
  Vec2 position;       // screen pixels, (0, 0) at the bottom left
  Vec2 deltaPosition;  // movement since the last frame
  TouchPhase phase = TouchPhase::Began;
};

// True in the frame in which the back key went down.
bool BackKeyDown();
int TouchCount();
Touch GetTouch(int index);

}  // namespace orv

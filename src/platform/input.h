// Input as the features see it: the back key and touches. The hosts feed it (the window from
// the mouse and keys, the headless runner from its script).
#pragma once

#include <cstdint>
#include <string>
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

// Editing input for the focused text field. Without a focused field Backspace is the back key.
// Compose: what an input method is composing, not yet typed; an empty text ends the composition.
enum class EditKey { Text, Backspace, Delete, Left, Right, Home, End, SelectAll, Enter, Compose };
struct TextEdit {
  EditKey key = EditKey::Text;
  std::string text;  // Text: what was typed or pasted; Compose: the composition; UTF-8
  bool repeat = false;  // held down: edits again, but is never the back key
  bool extend = false;  // with Shift: Left, Right, Home and End move the caret and keep the
                        // selection's other end, selecting what lies between
};

// True in the frame in which the back key went down.
bool BackKeyDown();
int TouchCount();
Touch GetTouch(int index);

}  // namespace orv

// The notification and warning panels of the app shell, shown the same way by every feature
// that holds references to them. Each controller keeps its own references and texts. Inline, so
// that a feature linked alone (in its tests) needs nothing more.
#pragma once

#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

namespace orv {

// Sets the message and turns the panel off and on again: re-activating restarts its appear
// animation, so a repeated message shows afresh. The animation also fades it out; nothing here
// hides it.
inline void ShowNotification(Object& panel, Text& text, std::string message) {
  text.text = std::move(message);
  panel.SetActive(false);
  panel.SetActive(true);
}
// Sets the message and shows the panel, which stays until its close button.
inline void ShowWarning(Object& panel, Text& text, std::string message) {
  text.text = std::move(message);
  panel.SetActive(true);
}

}  // namespace orv

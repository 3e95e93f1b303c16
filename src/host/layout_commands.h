// The `layout check` command: what a buyer sees on the screen canvases, tested for the faults of
// a layout that does not fit its screen.
#pragma once

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "host/script_runner.h"

namespace orv {

// The visible controls (buttons, toggles, text fields) and labels with text, each with the part
// of it that its masks let show: every one at least `margin` pixels inside the screen, and no
// two overlapping unless one lies inside the other. Screens that cover the whole screen (a
// full-screen tap) are left out of the edge test. One line per fault; none when it fits.
std::vector<std::string> LayoutFaults(Scene& scene, float margin);

void AddLayoutCommands(script::ScriptRunner& runner);

}  // namespace orv

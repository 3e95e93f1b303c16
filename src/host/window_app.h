// The windowed app: the development in the SDL2 window of backends/sdl (mouse and keys as
// touches and the back key, sound through the mixer), the desktop device and the embedded
// content server, wired together. Real time drives both clocks.
#pragma once

#include "host/host_options.h"

namespace orv {

// Runs until the window closes or the app quits; returns the process exit code.
int RunWindow(const HostOptions& options);

}  // namespace orv

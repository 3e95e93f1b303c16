// The windowed app: the development in an SDL2 window drawn with OpenGL, the mouse and keys as
// touches and the back key (window_input.h), sound through SDL's audio (audio_mixer.h), the
// desktop device and the embedded content server. Real time drives both clocks.
#pragma once

#include "host/host_options.h"

namespace orv {

// Runs until the window closes or the app quits; returns the process exit code.
int RunWindow(const HostOptions& options);

}  // namespace orv

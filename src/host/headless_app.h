// The headless runner: the app with simulated device services, real files and HTTP, fixed
// frame time, driven by a script. Both clocks are simulated, so a run is deterministic.
#pragma once

#include "host/host_options.h"

namespace orv {

// Runs the script; returns the process exit code (0, 1 for a failed expectation, 2 for a
// script or scene error).
int RunHeadless(const HostOptions& options);

}  // namespace orv

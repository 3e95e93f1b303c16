// Script commands that drive the simulated device: `device ...`, `ar ...` and `xr ...`.
#pragma once

#include "backends/sim/sim_platform.h"
#include "host/script_runner.h"

namespace orv {

// Without `simulatedAr` (a camera feeds the AR kit) `ar found` and `ar lost` refuse: what is
// tracked is then the camera's to say.
void AddDeviceCommands(script::ScriptRunner& runner, SimPlatform& sim, bool simulatedAr = true);

}  // namespace orv

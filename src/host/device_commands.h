// Script commands that drive the simulated device: `device ...`, `ar ...` and `xr ...`.
#pragma once

#include "backends/sim/sim_platform.h"
#include "host/script_runner.h"

namespace orv {

void AddDeviceCommands(script::ScriptRunner& runner, SimPlatform& sim);

}  // namespace orv

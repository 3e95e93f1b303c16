// Registers the engine's own component types (transforms, cameras, UI controls ...) by name.
#pragma once

namespace orv {

void RegisterBuiltinComponents();

}  // namespace orv

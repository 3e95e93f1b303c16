// Prints the state of a scene as JSON: every reflected field of every component, in the value
// forms of scene files (references as paths, assets as names, enums as names, bindings as text)
// and running tasks as "running". For inspection after a headless run; it is not read back.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/scene.h"

namespace orv {

// {"type": "Image", "color": [1, 1, 1, 1], ...}, fields in declaration order.
nlohmann::ordered_json DumpComponent(Component& component);
// {"name", "active" (its own flag), "components": [...] (the transform first), "children": [...]}
nlohmann::ordered_json DumpObject(const Object& object);
// {"scene": name, "objects": [root objects], "templates": [names]}
nlohmann::ordered_json DumpScene(const Scene& scene);
// Writes DumpScene to a file; false when it cannot be written.
bool WriteSceneDump(const Scene& scene, const std::string& path);

}  // namespace orv

// The scenes of a development by build index, read from its files. A development file lists
// scene entries, each a scene manifest or a scene file, relative to itself:
//   {"scenes": ["opening/scene.json", "main/scenes.json"]}
// A scene manifest or scene file given on its own is a development of one scene.
#pragma once

#include <string>

#include "engine/runtime.h"

namespace orv {

// Scene factories that load from the files and decode images and sounds with the real codecs.
// Throws SceneFileError when a file cannot be read.
std::vector<Runtime::SceneFactory> LoadDevelopment(const std::string& path);

// The sample development that ships with the app.
std::string SampleDevelopmentPath();

}  // namespace orv

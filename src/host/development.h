// The scenes of a development by build index, read from its files. A development file lists
// scene entries, each a scene manifest or a scene file, relative to itself:
//   {"scenes": ["opening/scene.json", "main/scenes.json"]}
// A scene manifest or scene file given on its own is a development of one scene.
#pragma once

#include <string>

#include "engine/core/runtime.h"

namespace orv {

// Scene factories that load from the files and decode images and sounds with the real codecs.
// Throws SceneFileError when a file cannot be read.
std::vector<Runtime::SceneFactory> LoadDevelopment(const std::string& path);

// The sample development that ships with the app.
std::string SampleDevelopmentPath();

// Puts the files a development packages with the app (its "Packaged" folder, beside the
// development file) into the device's folder of packaged files, replacing what is there, as
// installing the app would. Nothing when the development has none; an error text on failure.
std::string InstallPackagedFiles(const std::string& developmentPath, const std::string& deviceFolder);

}  // namespace orv

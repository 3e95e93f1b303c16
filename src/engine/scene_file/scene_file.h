// Loads a scene from JSON scene files through reflection. Images and sounds are decoded by the
// resolver the caller passes; this file reads no pixels and starts nothing (the runtime starts
// the scene it is given).
//
// A scene is one or more files, usually one per feature, loaded in order into one scene:
//
//   {"under": "Canvas/MainMenu",           optional: the file's objects go below that object of
//                                          an earlier file instead of being root objects
//    "objects":   [ObjectSpec, ...],
//    "templates": [ObjectSpec, ...],       object trees kept outside the scene, instanced by code
//    "assets": {"logo":  {"type": "Texture",   "file": "images/logo.png"},
//               "click": {"type": "AudioClip", "file": "sounds/click.wav"},
//               "icon":  {"type": "Sprite",    "file": "images/icon.png"}    or "texture": "logo",
//               "glass": {"type": "Material",  "shader": "standard", "color": [1, 1, 1, 0.5],
//                         "textures": {"dayTexture": "logo"}, "floats": {"nightBlend": 1}},
//               "slab":  {"type": "Mesh",      "primitive": "box", "size": [2, 0.2, 2]}}}    or "quad"
//                   or a named mesh of a glTF model: {"type": "Mesh", "file": "unit.gltf", "mesh": "Level0"}
//
// Asset files are relative to the scene file's folder. A manifest lists the files of a scene,
// relative to itself: {"files": ["menu.json", "tour.json"]}.
//
// ObjectSpec: {"name": "Panel", "active": true,
//              "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
//                       "offset": [0, 0], "size": [0, 0]},       makes a panel rectangle
//              "transform": {"position": [x, y, z], "euler": [x, y, z], "scale": [x, y, z]},
//              "components": [{"type": "Image", "color": [1, 0, 0, 1]}, ...],
//              "children": [ObjectSpec, ...]}
// Only "name" is required. Component fields are set by their reflected names; fields left out
// keep their defaults; an unknown name is an error.
//
// Values by field type:
//   bool true/false; int a whole number; float, double a number; string a string;
//   enum its value's name; Vec2/Vec3/Vec4 [x, y(, z(, w))]; Color [r, g, b(, a)] or "#RRGGBB(AA)";
//   rotation Euler angles [x, y, z] in degrees; array an array; record an object of its fields;
//   object reference a path from the scene root, "Canvas/Panel/Button"; inside a template a path
//     may start with "./" (or be ".") to point into the template's own tree, so that each instance
//     refers into its copy;
//   component reference the object's path, optionally with "#Type" ("Canvas/Panel#Text"); without
//     it, the object's first component of the field's type;
//   template reference a template name; asset a name from "assets" of any file;
//   event an array of bindings, "VirtualTourManager.ButtonSelectVirtualTour(3)", whose constant
//     arguments are numbers, JSON strings, true/false or bare enum names;
//   task not allowed; null clears a reference.
//
// References are resolved after every file is loaded. A binding names a controller class found
// in the scene, one of its handlers, and as many arguments as the handler takes (none for a
// one-parameter handler that receives the control's value). A component class that declares
// handlers is a controller: bindings and scripts find it by class name, so the scene holds at
// most one of each.
//
// Any mistake throws SceneFileError naming the file and the JSON path:
//   "sample/main/menu.json: /objects/0/children/2/components/1/onClick/0: MainMenuManager has no handler Foo"
// A failed load destroys its partial scene, which needs a current runtime (tasks are stopped
// through it). The state dump, the other way round, is engine/scene_file/state_dump.h.
//
// A template of its own (a content package's) is one ObjectSpec document loaded into a running
// scene. It stands alone: its references are "./" paths into its own tree, it names no templates,
// and its assets are looked up by the caller (a Sprite field may name a texture, shown whole). Its
// bindings must resolve among the scene's controllers. A document from outside is untrusted: the
// caller parses it with limits on size and nesting.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"
#include "engine/scene_file/scene_file_error.h"

namespace orv {

// Decodes the files that assets name; paths are already joined to the scene file's folder. A
// failure is reported by throwing (its message is kept) or by returning none.
struct AssetResolver {
  std::function<std::shared_ptr<Texture>(const std::string& path)> loadTexture;
  std::function<std::shared_ptr<AudioClip>(const std::string& path)> loadAudio;
  // The mesh called `mesh` in the model file at `path` (.gltf or .glb).
  std::function<std::shared_ptr<Mesh>(const std::string& path, const std::string& mesh)> loadModelMesh;
};

// Reads no files: every texture is 2x2 white, every clip and model mesh empty.
AssetResolver PlaceholderAssets();

struct SceneSource {
  std::string name;  // stands for the file's path in messages and for joining asset paths
  std::string text;
};

std::unique_ptr<Scene> LoadSceneJson(const std::vector<SceneSource>& files, const AssetResolver& assets);
std::unique_ptr<Scene> LoadSceneFiles(const std::vector<std::string>& paths, const AssetResolver& assets);
std::unique_ptr<Scene> LoadSceneManifest(const std::string& path, const AssetResolver& assets);

// The asset an own template names, or none when there is no such asset; a failure may throw (its
// message is kept).
using TemplateAssets = std::function<std::shared_ptr<Asset>(std::string_view name)>;

// Builds the document `desc` (one ObjectSpec whose "name" is left out or equals `name`) into
// `scene` as the template `name`; `file` names the document in messages. Throws SceneFileError and
// then leaves no template or object of it behind.
Template& LoadTemplateJson(Scene& scene, const std::string& name, const std::string& file, const nlohmann::json& desc,
                           const TemplateAssets& findAsset);

}  // namespace orv

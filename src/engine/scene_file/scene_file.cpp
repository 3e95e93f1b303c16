/*
 * Offers the ways into scene loading, from texts in memory, from file paths or from a manifest,
 * and brings each to the same list of sources for Load. Load creates the scene, lets a SceneLoader
 * fill it and then sets the labels to English, which needs the finished objects. A single template
 * for an existing scene takes the same two steps on its own tree.
 */
#include "engine/scene_file/scene_file.h"

#include "engine/scene_file/scene_loader.h"
#include "engine/ui/label_language.h"

namespace orv {
namespace {

using scene_reading::CheckKeys;
using scene_reading::Folder;
using scene_reading::Join;
using scene_reading::json;
using scene_reading::Member;
using scene_reading::ParseJson;
using scene_reading::ReadText;
using scene_reading::SceneLoader;
using scene_reading::Stem;

std::unique_ptr<Scene> Load(std::string sceneName, const std::vector<SceneSource>& files, const AssetResolver& assets) {
  // Checked before the loader runs, because LoadFiles takes the front of the list.
  if (files.empty()) throw std::invalid_argument("a scene needs at least one file");
  auto scene = std::make_unique<Scene>(std::move(sceneName));
  SceneLoader(*scene, assets).LoadFiles(files);
  TranslateLabels(*scene, "en");
  return scene;
}

std::vector<SceneSource> ReadSources(const std::vector<std::string>& paths) {
  std::vector<SceneSource> sources;
  for (auto& p : paths) sources.push_back({p, ReadText(p)});
  return sources;
}

}  // namespace

AssetResolver PlaceholderAssets() {
  AssetResolver r;
  r.loadTexture = [](const std::string&) {
    auto t = std::make_shared<Texture>();
    t->width = 2;
    t->height = 2;
    // Four bytes for each of the 2 x 2 pixels, 16 in all.
    t->pixels.assign(2 * 2 * 4, 255);
    return t;
  };
  r.loadAudio = [](const std::string&) { return std::make_shared<AudioClip>(); };
  r.loadModelMesh = [](const std::string&, const std::string&) { return std::make_shared<Mesh>(); };
  return r;
}

std::unique_ptr<Scene> LoadSceneJson(const std::vector<SceneSource>& files, const AssetResolver& assets) {
  // The scene is named after its first file. The test keeps front() off an empty list, which Load
  // then rejects.
  return Load(files.empty() ? "" : Stem(files.front().name), files, assets);
}

std::unique_ptr<Scene> LoadSceneFiles(const std::vector<std::string>& paths, const AssetResolver& assets) {
  return Load(paths.empty() ? "" : Stem(paths.front()), ReadSources(paths), assets);
}

std::unique_ptr<Scene> LoadSceneManifest(const std::string& path, const AssetResolver& assets) {
  json manifest = ParseJson(path, ReadText(path));
  JsonPlace place{path, ""};
  CheckKeys(manifest, place, {"files"}, "a scene manifest");
  const json* files = Member(manifest, "files");
  if (!files || !files->is_array() || files->empty())
    throw SceneFileError(files ? place.Key("files") : place, "a scene manifest lists its \"files\" in an array");
  std::vector<std::string> paths;
  for (size_t i = 0; i < files->size(); ++i) {
    if (!(*files)[i].is_string()) throw SceneFileError(place.Key("files").Index(i), "expected a file name");
    // Entries are relative to the manifest's folder, not to the working directory.
    paths.push_back(Join(Folder(path), (*files)[i].get<std::string>()));
  }
  return Load(Stem(path), ReadSources(paths), assets);
}

Template& LoadTemplateJson(Scene& scene, const std::string& name, const std::string& file, const json& desc,
                           const TemplateAssets& findAsset) {
  // The loader keeps only the address of `findAsset` and lasts for this one statement; the
  // template itself belongs to the scene.
  Template& t = SceneLoader(scene, findAsset).LoadTemplate(name, file, desc);
  TranslateLabels(t.Root(), "en");
  return t;
}

}  // namespace orv

// The order of the loading steps, for scene files and for one template.
#include "engine/scene_file/scene_loader.h"

#include <algorithm>

namespace orv::scene_reading {

namespace {

// Runs one step of reading `file`; whatever else it throws becomes the load failure of that file,
// so that a caller has one error to catch, and it names the file.
template <typename Step>
void Reading(const std::string& file, Step step) {
  try {
    step();
  } catch (const SceneFileError&) {
    throw;
  } catch (const std::exception& e) {
    throw SceneFileError(file, e.what());
  }
}

}  // namespace

void SceneLoader::LoadFiles(const std::vector<SceneSource>& sources) {
  for (auto& s : sources) files_.push_back({s.name, ParseJson(s.name, s.text)});
  for (auto& f : files_)
    Reading(f.name, [&] { CheckKeys(f.doc, {f.name, ""}, {"under", "objects", "templates", "assets"}, "a scene file"); });
  for (auto& f : files_) Reading(f.name, [&] { DeclareAssets(f); });
  for (auto& f : files_) Reading(f.name, [&] { LinkAssets(f); });
  for (auto& f : files_) Reading(f.name, [&] { BuildTemplates(f); });
  for (auto& f : files_) Reading(f.name, [&] { BuildObjects(f); });
  // The references of every file at once: a failure names its place, else the scene's first file.
  Reading(files_.front().name, [&] {
    ResolveReferences();
    CheckControllers();
    CheckBindings();
  });
}

Template& SceneLoader::LoadTemplate(const std::string& name, const std::string& file, const json& desc) {
  JsonPlace place{file, ""};
  CheckObjectKeys(desc, place);
  if (desc.contains("name") && CheckObjectSpec(desc, place) != name)
    throw SceneFileError(place.Key("name"),
                         "the template is named \"" + name + "\" by its loader; leave \"name\" out");
  Template& t = scene_.AddTemplate(name, desc.contains("rect"));
  try {
    Reading(file, [&] {
      FillObject(t.Root(), desc, place, &t.Root());
      ResolveReferences();
      CheckBindings();
    });
  } catch (...) {
    scene_.Destroy(t.Root());
    throw;
  }
  return t;
}

}  // namespace orv::scene_reading

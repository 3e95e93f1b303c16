// The order of the loading steps, for scene files and for one template.
#include "engine/scene_file/scene_loader.h"

#include <algorithm>

namespace orv::scene_reading {

// Each step covers all files before the next begins, so a sprite in the first file can name a
// texture declared in the last.
void SceneLoader::LoadFiles(const std::vector<SceneSource>& sources) {
  // files_ must stay unchanged from here on, because pending references point into these parsed
  // documents.
  for (auto& s : sources) files_.push_back({s.name, ParseJson(s.name, s.text)});
  for (auto& f : files_) CheckKeys(f.doc, {f.name, ""}, {"under", "objects", "templates", "assets"}, "a scene file");
  for (auto& f : files_) DeclareAssets(f);
  for (auto& f : files_) LinkAssets(f);
  for (auto& f : files_) BuildTemplates(f);
  for (auto& f : files_) BuildObjects(f);
  ResolveReferences();
  CheckControllers();
  CheckBindings();
}

Template& SceneLoader::LoadTemplate(const std::string& name, const std::string& file, const json& desc) {
  JsonPlace place{file, ""};
  CheckObjectKeys(desc, place);
  // Only a name that is present goes through CheckObjectSpec, which requires one. Both checks come
  // before AddTemplate, so their errors leave nothing to undo.
  if (desc.contains("name") && CheckObjectSpec(desc, place) != name)
    throw SceneFileError(place.Key("name"),
                         "the template is named \"" + name + "\" by its loader; leave \"name\" out");
  Template& t = scene_.AddTemplate(name, desc.contains("rect"));
  try {
    FillObject(t.Root(), desc, place, &t.Root());
    ResolveReferences();
    CheckBindings();
  } catch (...) {
    scene_.Destroy(t.Root());
    throw;
  }
  return t;
}

}  // namespace orv::scene_reading

/*
 * Builds the dump from the top down: the scene's root objects are dumped one by one, each object
 * writes its components and then recurses into its transform's children, and a component turns its
 * reflected fields into JSON values. Ordered JSON keeps keys as inserted, so the order of the
 * statements here is the order in the output.
 */
#include "engine/scene_file/state_dump.h"

#include <fstream>

#include "engine/core/field_walk.h"
#include "engine/scene_file/json_values.h"

namespace orv {

nlohmann::ordered_json DumpComponent(Component& component) {
  nlohmann::ordered_json out{{"type", std::string(component.TypeName())}};
  for (auto& f : FieldsOf(component)) out[f.name] = WriteValue(*f.type, f.ptr);
  return out;
}

nlohmann::ordered_json DumpObject(const Object& object) {
  nlohmann::ordered_json out{{"name", object.Name()}, {"active", object.Active()}};
  // The array is filled before "children" is added, because ordered_json keeps its members in a
  // vector and a new key may move them, leaving this reference dangling.
  auto& components = out["components"] = nlohmann::ordered_json::array();
  for (auto& c : object.Components()) components.push_back(DumpComponent(*c));
  auto& children = out["children"] = nlohmann::ordered_json::array();
  const Transform& t = object.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) children.push_back(DumpObject(t.GetChild(i).GetObject()));
  return out;
}

nlohmann::ordered_json DumpScene(const Scene& scene) {
  nlohmann::ordered_json out{{"scene", scene.Name()}};
  auto& objects = out["objects"] = nlohmann::ordered_json::array();
  for (Object* o : scene.RootObjects()) objects.push_back(DumpObject(*o));
  auto& templates = out["templates"] = nlohmann::ordered_json::array();
  for (auto& t : scene.Templates()) templates.push_back(t->Name());
  return out;
}

bool WriteSceneDump(const Scene& scene, const std::string& path) {
  std::ofstream out(path);
  out << DumpScene(scene).dump(2) << "\n";
  return bool(out);
}

}  // namespace orv

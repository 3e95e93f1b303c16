// Templates and the object tree: objects, transforms, components and their fields.
#include "engine/scene_file/scene_loader.h"

#include <algorithm>

namespace orv::scene_reading {

// Each template root is also passed as the templateRoot of its whole tree, which lets "./" paths
// inside it resolve within the template.
void SceneLoader::BuildTemplates(const ParsedFile& f) {
  const json* templates = Member(f.doc, "templates");
  if (!templates) return;
  JsonPlace place = JsonPlace{f.name, ""}.Key("templates");
  const json& list = ArrayMember(*templates, place);
  for (size_t i = 0; i < list.size(); ++i) {
    const json& desc = list[i];
    JsonPlace p = place.Index(i);
    const std::string& name = CheckObjectSpec(desc, p);
    // The map spans all files of the load, so a name repeated in another file is caught as well,
    // and the message gives both places.
    if (auto it = templatePlaces_.find(name); it != templatePlaces_.end())
      throw SceneFileError(p.Key("name"),
                           "template \"" + name + "\" is declared twice (first at " + it->second.Describe() + ")");
    templatePlaces_.emplace(name, p);
    Template& t = scene_.AddTemplate(name, desc.contains("rect"));
    FillObject(t.Root(), desc, p, &t.Root());
  }
}

void SceneLoader::BuildObjects(const ParsedFile& f) {
  JsonPlace file{f.name, ""};
  Transform* parent = nullptr;
  if (const json* under = Member(f.doc, "under")) {
    if (!under->is_string())
      throw SceneFileError(file.Key("under"), "expected the path of an object of an earlier file");
    // Looked up at once and not deferred. This file's own objects are not built yet, so the path
    // can only reach those of files before it.
    parent = &FindObject(under->get<std::string>(), file.Key("under"), nullptr).GetTransform();
  }
  const json* objects = Member(f.doc, "objects");
  if (!objects) return;
  JsonPlace place = file.Key("objects");
  const json& list = ArrayMember(*objects, place);
  for (size_t i = 0; i < list.size(); ++i) BuildObject(list[i], parent, place.Index(i), nullptr);
}

void SceneLoader::CheckObjectKeys(const json& desc, const JsonPlace& p) {
  CheckKeys(desc, p, {"name", "active", "rect", "transform", "components", "children"}, "an object");
}

// Reference paths such as "Canvas/Panel#Text" are split at these two characters, so a name
// containing one could not be addressed.
const std::string& SceneLoader::CheckObjectSpec(const json& desc, const JsonPlace& p) {
  CheckObjectKeys(desc, p);
  const std::string& name = StringMember(desc, "name", p, "an object");
  if (name.find('/') != std::string::npos || name.find('#') != std::string::npos)
    throw SceneFileError(p.Key("name"), "an object's name holds no \"/\" or \"#\", which reference paths use");
  return name;
}

// Whether the object has a panel rectangle is decided at creation, from the presence of "rect";
// FillObject relies on that.
void SceneLoader::BuildObject(const json& desc, Transform* parent, const JsonPlace& p, Object* templateRoot) {
  const std::string& name = CheckObjectSpec(desc, p);
  Object& o = scene_.CreateObject(name, parent, desc.contains("rect"));
  FillObject(o, desc, p, templateRoot);
}

// Expects an object created with a panel rectangle if `desc` has "rect", since the pointer is
// dereferenced unchecked. Children come back here through BuildObject, so nesting in the file
// becomes recursion depth.
void SceneLoader::FillObject(Object& o, const json& desc, const JsonPlace& p, Object* templateRoot) {
  if (const json* rect = Member(desc, "rect"))
    ReadFields(RectFields(*o.GetPanelRect()), "\"rect\"", *rect, p.Key("rect"), NoDefer);
  if (const json* transform = Member(desc, "transform"))
    ReadTransform(o.GetTransform(), *transform, p.Key("transform"));
  if (const json* components = Member(desc, "components")) {
    JsonPlace cp = p.Key("components");
    const json& list = ArrayMember(*components, cp);
    for (size_t i = 0; i < list.size(); ++i) BuildComponent(o, list[i], cp.Index(i), templateRoot);
  }
  if (const json* children = Member(desc, "children")) {
    JsonPlace cp = p.Key("children");
    const json& list = ArrayMember(*children, cp);
    for (size_t i = 0; i < list.size(); ++i) BuildObject(list[i], &o.GetTransform(), cp.Index(i), templateRoot);
  }
  // Applied last, once the object's components and whole subtree exist. Without the key the object
  // keeps the state it was created with.
  if (const json* active = Member(desc, "active")) {
    bool on = true;
    ReadValue(TypeOf<bool>(), &on, *active, p.Key("active"), NoDefer);
    o.SetActive(on);
  }
}

void SceneLoader::ReadTransform(Transform& t, const json& desc, const JsonPlace& p) {
  CheckKeys(desc, p, {"position", "euler", "scale"}, "\"transform\"");
  // One variable serves all three keys: a successful read overwrites all its components, so
  // nothing carries over from one to the next. A key left out leaves that part of the transform
  // alone.
  Vec3 v;
  if (const json* position = Member(desc, "position")) {
    ReadValue(TypeOf<Vec3>(), &v, *position, p.Key("position"), NoDefer);
    t.SetLocalPosition(v);
  }
  if (const json* euler = Member(desc, "euler")) {
    ReadValue(TypeOf<Vec3>(), &v, *euler, p.Key("euler"), NoDefer);
    t.SetLocalAngles(v);
  }
  if (const json* scale = Member(desc, "scale")) {
    ReadValue(TypeOf<Vec3>(), &v, *scale, p.Key("scale"), NoDefer);
    t.SetLocalScale(v);
  }
}

// Records addresses, not copies: the JSON document, the type description and the field must all
// stay in place until the references are resolved. LoadFiles therefore parses every file into
// files_ before building anything.
DeferValue SceneLoader::Defer(Object* templateRoot, const Component* owner) {
  return [this, templateRoot, owner](const TypeDesc& type, void* field, const json& value, const JsonPlace& place) {
    pending_.push_back({&type, field, &value, place, templateRoot, owner});
  };
}

void SceneLoader::BuildComponent(Object& o, const json& desc, const JsonPlace& p, Object* templateRoot) {
  if (!desc.is_object()) throw SceneFileError(p, "expected a component (a JSON object)");
  const std::string& type = StringMember(desc, "type", p, "a component");
  // Refused here because the object already has its transform from creation, and a second one
  // would compete with it.
  if (type == Transform::kTypeName || type == PanelRect::kTypeName)
    throw SceneFileError(p.Key("type"), "an object's transform is set by its \"transform\" and \"rect\"");
  const ComponentType* registered = FindComponentType(type);
  if (!registered) throw SceneFileError(p.Key("type"), "unknown component type \"" + type + "\"");
  Component& c = o.AddComponent(registered->create());
  // Noted before the fields are read, so the component can later be traced back to its place in
  // the file.
  componentPlaces_.emplace(&c, p);
  // "type" has chosen the class already and is no field, so it is skipped; otherwise it would be
  // reported as unknown. The component is passed as owner of its deferred values.
  ReadFields(FieldsOf(c), type, desc, p, Defer(templateRoot, &c), {"type"});
}

}  // namespace orv::scene_reading

// Instancing copies an object tree through reflection: every reflected field of every component
// is copied, then references that pointed into the source tree are moved into the copy.
#include <cassert>
#include <unordered_map>

#include "engine/core/field_walk.h"
#include "engine/core/scene.h"

namespace orv {
namespace {

// Maps each source object and component to its copy; created lists the new components for Remap to
// go through.
struct CopyMaps {
  std::unordered_map<const Object*, Object*> objects;
  std::unordered_map<const Component*, Component*> components;
  std::vector<Component*> created;
};

// Both components have the same type, so their field lists match index by index.
void CopyFields(Component& from, Component& to) {
  auto src = FieldsOf(from);
  auto dst = FieldsOf(to);
  assert(src.size() == dst.size());
  for (size_t i = 0; i < src.size(); ++i) {
    if (src[i].type->kind == FieldKind::Task) continue;  // a running task stays with its original
    src[i].type->assign(dst[i].ptr, src[i].ptr);
  }
}

// Copies an object, its components and then its children, recording each pair in maps. References
// still point at the source tree when this returns; Remap moves them.
Object& CopyTree(const Object& source, Transform& parent, CopyMaps& maps, Scene& scene) {
  Object& copy = scene.CreateDetached(source.Name(), parent, source.GetPanelRect() != nullptr, source.Active());
  maps.objects[&source] = &copy;
  for (auto& c : source.Components()) {
    Component* target;
    // CreateDetached has already made the copy's transform, so its fields are filled in rather
    // than a second transform attached.
    if (c.get() == &source.GetTransform()) {
      target = &copy.GetTransform();
    } else {
      const ComponentType* type = FindComponentType(c->TypeName());
      assert(type && "instanced components are registered");
      target = &scene.AttachDetached(copy, type->create());
    }
    CopyFields(*c, *target);
    maps.components[c.get()] = target;
    maps.created.push_back(target);
  }
  for (int i = 0; i < source.GetTransform().ChildCount(); ++i)
    CopyTree(source.GetTransform().GetChild(i).GetObject(), copy.GetTransform(), maps, scene);
  return copy;
}

// Runs only after the whole tree is copied, because a reference may point to an object that the
// walk reaches later.
void Remap(const CopyMaps& maps) {
  for (Component* c : maps.created)
    for (auto& f : FieldsOf(*c))
      ForEachReference(*f.type, f.ptr, [&](const TypeDesc& type, void* field) {
        const void* target = type.get(field);
        if (!target) return;
        if (type.kind == FieldKind::ObjectRef) {
          auto it = maps.objects.find(static_cast<const Object*>(target));
          // A target outside the source tree is not in the map and stays as it is. A reference to
          // a child button moves to the copied button, while one to an outside camera is shared.
          if (it != maps.objects.end()) type.set(field, it->second);
        } else {
          auto it = maps.components.find(static_cast<const Component*>(target));
          if (it != maps.components.end()) type.set(field, it->second);
        }
      });
}

}  // namespace

Object& MakeInstance(const Object& source, Transform* parent, int childIndex) {
  Scene& scene = source.GetScene();
  Transform& p = parent ? *parent : scene.Root().GetTransform();
  CopyMaps maps;
  Object& copy = CopyTree(source, p, maps, scene);
  Remap(maps);
  // A negative index leaves the copy at the place it was given on creation.
  if (childIndex >= 0) copy.GetTransform().SetSiblingIndex(childIndex);
  // Attached last, so that the scene takes in a copy whose fields, references and sibling place
  // are already set.
  scene.Attach(copy);
  return copy;
}

Object& MakeInstance(const Template& source, Transform* parent, int childIndex) {
  return MakeInstance(source.Root(), parent, childIndex);
}

}  // namespace orv

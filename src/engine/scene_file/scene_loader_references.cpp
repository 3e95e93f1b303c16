// Paths and names, resolved once everything is declared, then the checks over the whole scene.
#include "engine/scene_file/scene_loader.h"

#include <algorithm>

#include "engine/ui/ui_bindings.h"

namespace orv::scene_reading {

// Walks the path one name at a time, from the scene's root transform or, for "." and "./...", from
// templateRoot. "./Body/Arm" starts at the template's root and looks up "Body", then "Arm" below
// it; "." and "./" leave nothing to walk and give the template's root itself. A path that can't be
// followed throws with the place of the reference, so callers need no null check.
Object& SceneLoader::FindObject(const std::string& path, const JsonPlace& place, Object* templateRoot) {
  Transform* node = &scene_.Root().GetTransform();
  std::string_view rest = path;
  std::string walked;  // the part of the path found so far, for the message
  if (path == "." || path.starts_with("./")) {
    if (!templateRoot)
      throw SceneFileError(place, "\"" + path + "\" is relative; only references inside a template may be");
    node = &templateRoot->GetTransform();
    rest.remove_prefix(path == "." ? 1 : 2);
    walked = ".";
  } else if (path.empty()) {
    throw SceneFileError(place, "empty path");
  } else if (findAsset_) {
    // With findAsset_ set, what is being read is a template on its own, so a path counted from the
    // scene's root is refused even if such an object exists.
    throw SceneFileError(place,
                         "\"" + path + "\" is outside the template, which refers only into its own tree (\"./\")");
  }
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string name(rest.substr(0, slash));
    // An empty name, as in "/A" or "A//B", counts as not found and is never passed to Find.
    Transform* next = name.empty() ? nullptr : node->Find(name);
    if (!next) {
      std::string where =
          walked.empty() ? "no root object \"" + name + "\"" : "no \"" + name + "\" below \"" + walked + "\"";
      throw SceneFileError(place, "no object at \"" + path + "\" (" + where + ")");
    }
    node = next;
    walked += (walked.empty() ? "" : "/") + name;
    // The npos case ends the walk at the last name. Without it slash + 1 would wrap to 0, and the
    // same name would be looked up again below the node just found.
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
  }
  return node->GetObject();
}

// Takes "path#Type" or a bare path. With a type, that component is fetched by name and the field
// may still refuse it; without one, the first component in the object's order that the field
// accepts is taken. Both failures list the components the object does have.
void SceneLoader::ResolveComponent(const Pending& r, const std::string& text) {
  // The last '#' splits the text, so "A#1#Image" means the Image on object "A#1". Without a '#',
  // hash is npos and substr(0, hash) keeps the whole text as the path.
  size_t hash = text.rfind('#');
  std::string path = text.substr(0, hash);
  Object& o = FindObject(path, r.place, r.templateRoot);
  if (hash != std::string::npos) {
    std::string type = text.substr(hash + 1);
    Component* c = o.GetComponent(type);
    if (!c)
      throw SceneFileError(
          r.place, "\"" + path + "\" has no component of type " + type + " (it has " + ComponentNames(o) + ")");
    // GetComponent looks only at the type name, so this is where a component of the wrong kind for
    // the field is caught. The loop below asks accepts first and so doesn't look at what set
    // returns.
    if (!r.type->set(r.field, c))
      throw SceneFileError(r.place, "\"" + text + "\" is " + type + ", the field takes " + r.type->name);
    return;
  }
  for (auto& c : o.Components())
    if (r.type->accepts(c.get())) {
      r.type->set(r.field, c.get());
      return;
    }
  throw SceneFileError(
      r.place, "\"" + path + "\" has no component of type " + r.type->name + " (it has " + ComponentNames(o) + ")");
}

// The asset comes from the caller's lookup when there is one, otherwise from the assets the scene
// file declares. The field's set gets the address of the shared_ptr, not of the asset, and returns
// false when the asset's type doesn't fit.
void SceneLoader::ResolveAsset(const Pending& r, const std::string& name) {
  std::shared_ptr<Asset> asset = findAsset_ ? CallersAsset(r, name) : DeclaredAssetNamed(r, name);
  if (!r.type->set(r.field, &asset))
    throw SceneFileError(r.place, "asset \"" + name + "\" is " + std::string(AssetTypeName(*asset)) +
                                      ", the field takes " + r.type->name);
}

std::shared_ptr<Asset> SceneLoader::DeclaredAssetNamed(const Pending& r, const std::string& name) {
  auto it = assets_.find(name);
  if (it == assets_.end()) throw SceneFileError(r.place, "unknown asset \"" + name + "\"");
  return it->second.asset;
}

std::shared_ptr<Asset> SceneLoader::CallersAsset(const Pending& r, const std::string& name) {
  std::shared_ptr<Asset> asset;
  try {
    asset = (*findAsset_)(name);
  } catch (const std::exception& e) {
    // The lookup is the caller's code and knows nothing of the JSON, so its error is thrown again
    // with the place of the field that named the asset.
    throw SceneFileError(r.place, "cannot load asset \"" + name + "\": " + e.what());
  }
  if (!asset) throw SceneFileError(r.place, "unknown asset \"" + name + "\"");
  // The caller has textures but no sprites: a sprite field gets one sprite per texture.
  auto texture = std::dynamic_pointer_cast<Texture>(asset);
  if (!texture || r.type->name != Sprite::kTypeName) return asset;
  // Kept by name, so two sprite fields naming the same texture share one Sprite. The first use
  // inserts an empty entry, which is filled just below.
  auto& sprite = sprites_[name];
  if (!sprite) {
    sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->texture = texture;
  }
  return sprite;
}

// Needs each referenced object, component, template and asset to exist already, since it looks
// them up at once and throws on the first one missing. Events name no target here: they are moved
// to events_, which CheckBindings goes through afterwards.
void SceneLoader::ResolveReferences() {
  for (const Pending& r : pending_) {
    if (r.type->kind == FieldKind::Event) {
      events_.push_back({static_cast<const Event*>(r.field), r.owner, r.place});
      // Must leave before the value is read below, because get_ref throws a JSON type error on a
      // value that isn't a string.
      continue;
    }
    const std::string& text = r.value->get_ref<const std::string&>();
    switch (r.type->kind) {
      case FieldKind::ObjectRef:
        r.type->set(r.field, &FindObject(text, r.place, r.templateRoot));
        break;
      case FieldKind::ComponentRef:
        ResolveComponent(r, text);
        break;
      case FieldKind::TemplateRef: {
        if (findAsset_)
          throw SceneFileError(r.place,
                               "\"" + text + "\": the template refers only into its own tree, not to templates");
        Template* t = scene_.FindTemplate(text);
        if (!t) throw SceneFileError(r.place, "unknown template \"" + text + "\"");
        r.type->set(r.field, t);
        break;
      }
      case FieldKind::AssetRef:
        ResolveAsset(r, text);
        break;
      default:
        break;
    }
  }
}

// A component counts as a controller when it has handlers; others may occur any number of times.
// Two controllers of one class are an error even on different objects.
void SceneLoader::CheckControllers() {
  std::map<std::string_view, Component*> seen;
  for (Component* c : scene_.LiveComponents()) {
    if (HandlersOf(*c).empty()) continue;
    // emplace leaves an existing entry alone, so on a duplicate `first` still points at the
    // earlier component, whose place the message gives.
    auto [first, fresh] = seen.emplace(c->TypeName(), c);
    if (fresh) continue;
    std::string type(c->TypeName());
    throw SceneFileError(componentPlaces_.at(c), "a second " + type + " in the scene (the first is at " +
                                                     componentPlaces_.at(first->second).Describe() +
                                                     "); bindings and scripts find a controller by its class");
  }
}

// Goes through the events that ResolveReferences collected, so it must run after it; before that,
// events_ holds none of them and nothing is checked. Errors carry the index of the binding within
// its event, so the third binding is reported at index 2.
void SceneLoader::CheckBindings() {
  for (const PendingEvent& e : events_) {
    EventArgument passed = EventArgumentOf(*e.owner, *e.event);
    for (size_t i = 0; i < e.event->bindings.size(); ++i) {
      const Binding& b = e.event->bindings[i];
      // Tested ahead of CheckBinding so that a misspelt class is reported as unknown. CheckBinding
      // then returns the reason a binding is wrong, or an empty text when it fits.
      if (!FindComponentType(b.controller))
        throw SceneFileError(e.place.Index(i), "unknown controller class \"" + b.controller + "\"");
      std::string why = CheckBinding(b, scene_, passed);
      if (!why.empty()) throw SceneFileError(e.place.Index(i), why);
    }
  }
}

}  // namespace orv::scene_reading

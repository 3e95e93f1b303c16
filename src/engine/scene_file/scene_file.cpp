#include "engine/scene_file/scene_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/scene_file/field_walk.h"
#include "engine/core/primitive_meshes.h"
#include "engine/scene_file/json_values.h"
#include "engine/ui/ui_bindings.h"
#include "platform/ui.h"

namespace orv {
namespace {

using nlohmann::json;

const json* Member(const json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

void CheckKeys(const json& object, const JsonPlace& place, std::initializer_list<std::string_view> allowed,
               const std::string& what) {
  if (!object.is_object()) throw SceneFileError(place, "expected " + what + " (a JSON object)");
  for (auto& [key, value] : object.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
    std::string names;
    for (auto k : allowed) names += (names.empty() ? "" : ", ") + std::string(k);
    throw SceneFileError(place.Key(key), "unknown key \"" + key + "\" of " + what + " (keys: " + names + ")");
  }
}

const std::string& StringMember(const json& object, const char* key, const JsonPlace& place, const std::string& what) {
  const json* v = Member(object, key);
  if (!v) throw SceneFileError(place, what + " needs \"" + key + "\"");
  if (!v->is_string() || v->get_ref<const std::string&>().empty())
    throw SceneFileError(place.Key(key), "expected a non-empty string");
  return v->get_ref<const std::string&>();
}

const json& ArrayMember(const json& array, const JsonPlace& place) {
  if (!array.is_array()) throw SceneFileError(place, "expected an array");
  return array;
}

// For values that name nothing: transforms, rectangles, flags, material properties.
void NoDefer(const TypeDesc&, void*, const json&, const JsonPlace&) {}

std::string Folder(const std::string& file) { return std::filesystem::path(file).parent_path().string(); }

std::string Join(const std::string& folder, const std::string& relative) {
  return (std::filesystem::path(folder) / relative).lexically_normal().string();
}

std::string Stem(const std::string& file) { return std::filesystem::path(file).stem().string(); }

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SceneFileError(path, "cannot read the file");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Deeper than any authored tree needs, and shallow enough for every recursive walk over it.
constexpr size_t kMaxNesting = 256;

struct TooDeep {
  std::string place;
};

// Stops the parser, before the document is built, at a container nested deeper than the limit,
// naming where it is.
class NestingLimit {
 public:
  bool operator()(int, json::parse_event_t event, json& parsed) {
    using E = json::parse_event_t;
    switch (event) {
      case E::object_start:
      case E::array_start:
        CountElement();
        if (frames_.size() >= kMaxNesting) throw TooDeep{Place()};
        frames_.push_back({event == E::array_start});
        break;
      case E::object_end:
      case E::array_end:
        frames_.pop_back();
        break;
      case E::key:
        frames_.back().key = parsed.get<std::string>();
        break;
      case E::value:
        CountElement();
        break;
    }
    return true;
  }

 private:
  struct Frame {
    bool array = false;
    size_t elements = 0;
    std::string key;
  };
  void CountElement() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().elements;
  }
  std::string Place() const {
    std::string place;
    for (const Frame& f : frames_) place += "/" + (f.array ? std::to_string(f.elements - 1) : f.key);
    return place;
  }
  std::vector<Frame> frames_;
};

json ParseJson(const std::string& name, const std::string& text) {
  try {
    return json::parse(text, NestingLimit());
  } catch (const TooDeep& e) {
    throw SceneFileError(name, e.place + ": nested deeper than " + std::to_string(kMaxNesting) + " levels");
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    size_t bracket = what.find("] ");
    throw SceneFileError(name, bracket == std::string::npos ? what : what.substr(bracket + 2));
  }
}

std::string ComponentNames(const Object& o) {
  std::string names;
  for (auto& c : o.Components()) names += (names.empty() ? "" : ", ") + std::string(c->TypeName());
  return names;
}

// The fields "rect" sets: those of the panel rectangle, not of the transform it extends.
std::vector<FieldInfo> RectFields(PanelRect& rect) {
  static const std::vector<std::string> transformNames = [] {
    Transform probe;
    std::vector<std::string> names;
    for (auto& f : FieldsOf(probe)) names.push_back(f.name);
    return names;
  }();
  auto fields = FieldsOf(rect);
  std::erase_if(fields, [&](const FieldInfo& f) {
    return std::find(transformNames.begin(), transformNames.end(), f.name) != transformNames.end();
  });
  return fields;
}

struct ParsedFile {
  std::string name;
  json doc;
};

class SceneLoader {
 public:
  // Scene files, with the assets they declare.
  SceneLoader(Scene& scene, const AssetResolver& resolver) : scene_(scene), resolver_(&resolver) {}
  // A template of its own, with the caller's assets.
  SceneLoader(Scene& scene, const TemplateAssets& findAsset) : scene_(scene), findAsset_(&findAsset) {}

  void LoadFiles(const std::vector<SceneSource>& sources) {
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

  Template& LoadTemplate(const std::string& name, const std::string& file, const json& desc) {
    JsonPlace place{file, ""};
    CheckObjectKeys(desc, place);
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

 private:
  struct DeclaredAsset {
    std::shared_ptr<Asset> asset;
    JsonPlace place;
  };
  // A value that names something, set once everything is declared.
  struct Pending {
    const TypeDesc* type;
    void* field;
    const json* value;
    JsonPlace place;
    Object* templateRoot;  // for "./" paths
    const Component* owner;
  };
  struct PendingEvent {
    const Event* event;
    const Component* owner;  // what the event passes to a binding without arguments depends on it
    JsonPlace place;
  };

  // ---- assets -----------------------------------------------------------------------------

  std::shared_ptr<Texture> LoadTexture(const json& desc, const JsonPlace& place, const std::string& folder) {
    std::string path = Join(folder, StringMember(desc, "file", place, "the asset"));
    return LoadFile<Texture>(resolver_->loadTexture, path, place.Key("file"));
  }

  template <class T, class F>
  std::shared_ptr<T> LoadFile(const F& load, const std::string& path, const JsonPlace& place) {
    if (!load) throw SceneFileError(place, "no loader for " + std::string(T::kTypeName) + " files");
    std::shared_ptr<T> asset;
    try {
      asset = load(path);
    } catch (const std::exception& e) {
      throw SceneFileError(place, "cannot load \"" + path + "\": " + e.what());
    }
    if (!asset) throw SceneFileError(place, "cannot load \"" + path + "\"");
    return asset;
  }

  void DeclareAssets(const ParsedFile& f) {
    const json* assets = Member(f.doc, "assets");
    if (!assets) return;
    JsonPlace place = JsonPlace{f.name, ""}.Key("assets");
    if (!assets->is_object()) throw SceneFileError(place, "expected an object of named assets");
    std::string folder = Folder(f.name);
    for (auto& [name, desc] : assets->items()) {
      JsonPlace p = place.Key(name);
      if (auto it = assets_.find(name); it != assets_.end())
        throw SceneFileError(p,
                             "asset \"" + name + "\" is declared twice (first at " + it->second.place.Describe() + ")");
      if (!desc.is_object()) throw SceneFileError(p, "expected an asset (a JSON object)");
      const std::string& type = StringMember(desc, "type", p, "an asset");
      std::shared_ptr<Asset> asset;
      if (type == Texture::kTypeName) {
        CheckKeys(desc, p, {"type", "file"}, "a texture");
        asset = LoadTexture(desc, p, folder);
      } else if (type == AudioClip::kTypeName) {
        CheckKeys(desc, p, {"type", "file"}, "an audio clip");
        std::string path = Join(folder, StringMember(desc, "file", p, "the asset"));
        asset = LoadFile<AudioClip>(resolver_->loadAudio, path, p.Key("file"));
      } else if (type == Sprite::kTypeName) {
        CheckKeys(desc, p, {"type", "file", "texture"}, "a sprite");
        if (desc.contains("file") == desc.contains("texture"))
          throw SceneFileError(p, "a sprite has either \"file\" or \"texture\" (the name of a texture asset)");
        auto sprite = std::make_shared<Sprite>();
        if (desc.contains("file")) sprite->texture = LoadTexture(desc, p, folder);
        asset = sprite;
      } else if (type == Material::kTypeName) {
        CheckKeys(desc, p, {"type", "shader", "color", "textures", "floats"}, "a material");
        asset = ReadMaterial(desc, p);
      } else if (type == Mesh::kTypeName) {
        if (desc.contains("file")) {
          CheckKeys(desc, p, {"type", "file", "mesh"}, "a model's mesh");
          std::string path = Join(folder, StringMember(desc, "file", p, "the asset"));
          const std::string& mesh = StringMember(desc, "mesh", p, "a model's mesh");
          if (!resolver_->loadModelMesh) throw SceneFileError(p.Key("file"), "no loader for model files");
          std::shared_ptr<Mesh> loaded;
          try {
            loaded = resolver_->loadModelMesh(path, mesh);
          } catch (const std::exception& e) {
            throw SceneFileError(p.Key("file"), "cannot load \"" + path + "\": " + e.what());
          }
          if (!loaded) throw SceneFileError(p.Key("mesh"), "\"" + path + "\" has no mesh \"" + mesh + "\"");
          asset = loaded;
        } else {
          CheckKeys(desc, p, {"type", "primitive", "size"}, "a mesh");
          const std::string& primitive = StringMember(desc, "primitive", p, "a mesh");
          Vec3 size = Vec3::One();
          if (const json* given = Member(desc, "size")) ReadValue(TypeOf<Vec3>(), &size, *given, p.Key("size"), NoDefer);
          asset = PrimitiveMesh(primitive, size);
          if (!asset)
            throw SceneFileError(p.Key("primitive"),
                                 "a mesh is a \"box\", a \"quad\" or a \"tourSphere\", not \"" + primitive + "\"");
        }
      } else {
        throw SceneFileError(p.Key("type"),
                             "unknown asset type \"" + type + "\" (Texture, Sprite, AudioClip, Material or Mesh)");
      }
      asset->name = name;
      scene_.assets[name] = asset;
      assets_.emplace(name, DeclaredAsset{asset, p});
    }
  }

  std::shared_ptr<Material> ReadMaterial(const json& desc, const JsonPlace& p) {
    auto m = std::make_shared<Material>();
    if (const json* shader = Member(desc, "shader"))
      ReadValue(TypeOf<std::string>(), &m->shader, *shader, p.Key("shader"), NoDefer);
    if (const json* color = Member(desc, "color"))
      ReadValue(TypeOf<Color>(), &m->color, *color, p.Key("color"), NoDefer);
    if (const json* floats = Member(desc, "floats")) {
      if (!floats->is_object()) throw SceneFileError(p.Key("floats"), "expected an object of property values");
      for (auto& [property, value] : floats->items()) {
        float f = 0;
        ReadValue(TypeOf<float>(), &f, value, p.Key("floats").Key(property), NoDefer);
        m->SetFloat(property, f);
      }
    }
    return m;
  }

  // Sprites and materials that name texture assets, which any file may declare.
  void LinkAssets(const ParsedFile& f) {
    const json* assets = Member(f.doc, "assets");
    if (!assets) return;
    for (auto& [name, desc] : assets->items()) {
      const DeclaredAsset& declared = assets_.at(name);
      if (auto* sprite = dynamic_cast<Sprite*>(declared.asset.get()); sprite && desc.contains("texture"))
        sprite->texture = TextureAsset(desc.at("texture"), declared.place.Key("texture"));
      auto* material = dynamic_cast<Material*>(declared.asset.get());
      const json* textures = material ? Member(desc, "textures") : nullptr;
      if (!textures) continue;
      JsonPlace tp = declared.place.Key("textures");
      if (!textures->is_object()) throw SceneFileError(tp, "expected an object of texture asset names");
      for (auto& [property, value] : textures->items())
        material->SetTexture(property, TextureAsset(value, tp.Key(property)));
    }
  }

  std::shared_ptr<Texture> TextureAsset(const json& value, const JsonPlace& place) {
    if (!value.is_string()) throw SceneFileError(place, "expected the name of a texture asset");
    const std::string& name = value.get_ref<const std::string&>();
    auto it = assets_.find(name);
    if (it == assets_.end()) throw SceneFileError(place, "unknown asset \"" + name + "\"");
    auto texture = std::dynamic_pointer_cast<Texture>(it->second.asset);
    if (!texture)
      throw SceneFileError(
          place, "asset \"" + name + "\" is " + std::string(AssetTypeName(*it->second.asset)) + ", not Texture");
    return texture;
  }

  // ---- objects ----------------------------------------------------------------------------

  void BuildTemplates(const ParsedFile& f) {
    const json* templates = Member(f.doc, "templates");
    if (!templates) return;
    JsonPlace place = JsonPlace{f.name, ""}.Key("templates");
    const json& list = ArrayMember(*templates, place);
    for (size_t i = 0; i < list.size(); ++i) {
      const json& desc = list[i];
      JsonPlace p = place.Index(i);
      const std::string& name = CheckObjectSpec(desc, p);
      if (auto it = templatePlaces_.find(name); it != templatePlaces_.end())
        throw SceneFileError(p.Key("name"),
                             "template \"" + name + "\" is declared twice (first at " + it->second.Describe() + ")");
      templatePlaces_.emplace(name, p);
      Template& t = scene_.AddTemplate(name, desc.contains("rect"));
      FillObject(t.Root(), desc, p, &t.Root());
    }
  }

  void BuildObjects(const ParsedFile& f) {
    JsonPlace file{f.name, ""};
    Transform* parent = nullptr;
    if (const json* under = Member(f.doc, "under")) {
      if (!under->is_string())
        throw SceneFileError(file.Key("under"), "expected the path of an object of an earlier file");
      parent = &FindObject(under->get<std::string>(), file.Key("under"), nullptr).GetTransform();
    }
    const json* objects = Member(f.doc, "objects");
    if (!objects) return;
    JsonPlace place = file.Key("objects");
    const json& list = ArrayMember(*objects, place);
    for (size_t i = 0; i < list.size(); ++i) BuildObject(list[i], parent, place.Index(i), nullptr);
  }

  void CheckObjectKeys(const json& desc, const JsonPlace& p) {
    CheckKeys(desc, p, {"name", "active", "rect", "transform", "components", "children"}, "an object");
  }

  // Returns the object's name.
  const std::string& CheckObjectSpec(const json& desc, const JsonPlace& p) {
    CheckObjectKeys(desc, p);
    const std::string& name = StringMember(desc, "name", p, "an object");
    if (name.find('/') != std::string::npos || name.find('#') != std::string::npos)
      throw SceneFileError(p.Key("name"), "an object's name holds no \"/\" or \"#\", which reference paths use");
    return name;
  }

  void BuildObject(const json& desc, Transform* parent, const JsonPlace& p, Object* templateRoot) {
    const std::string& name = CheckObjectSpec(desc, p);
    Object& o = scene_.CreateObject(name, parent, desc.contains("rect"));
    FillObject(o, desc, p, templateRoot);
  }

  void FillObject(Object& o, const json& desc, const JsonPlace& p, Object* templateRoot) {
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
    if (const json* active = Member(desc, "active")) {
      bool on = true;
      ReadValue(TypeOf<bool>(), &on, *active, p.Key("active"), NoDefer);
      o.SetActive(on);
    }
  }

  void ReadTransform(Transform& t, const json& desc, const JsonPlace& p) {
    CheckKeys(desc, p, {"position", "euler", "scale"}, "\"transform\"");
    Vec3 v;
    if (const json* position = Member(desc, "position")) {
      ReadValue(TypeOf<Vec3>(), &v, *position, p.Key("position"), NoDefer);
      t.SetLocalPosition(v);
    }
    if (const json* euler = Member(desc, "euler")) {
      ReadValue(TypeOf<Vec3>(), &v, *euler, p.Key("euler"), NoDefer);
      t.SetLocalEulerAngles(v);
    }
    if (const json* scale = Member(desc, "scale")) {
      ReadValue(TypeOf<Vec3>(), &v, *scale, p.Key("scale"), NoDefer);
      t.SetLocalScale(v);
    }
  }

  DeferValue Defer(Object* templateRoot, const Component* owner) {
    return [this, templateRoot, owner](const TypeDesc& type, void* field, const json& value, const JsonPlace& place) {
      pending_.push_back({&type, field, &value, place, templateRoot, owner});
    };
  }

  void BuildComponent(Object& o, const json& desc, const JsonPlace& p, Object* templateRoot) {
    if (!desc.is_object()) throw SceneFileError(p, "expected a component (a JSON object)");
    const std::string& type = StringMember(desc, "type", p, "a component");
    if (type == Transform::kTypeName || type == PanelRect::kTypeName)
      throw SceneFileError(p.Key("type"), "an object's transform is set by its \"transform\" and \"rect\"");
    const ComponentType* registered = FindComponentType(type);
    if (!registered) throw SceneFileError(p.Key("type"), "unknown component type \"" + type + "\"");
    Component& c = o.AddComponent(registered->create());
    componentPlaces_.emplace(&c, p);
    ReadFields(FieldsOf(c), type, desc, p, Defer(templateRoot, &c), {"type"});
  }

  // ---- references -------------------------------------------------------------------------

  Object& FindObject(const std::string& path, const JsonPlace& place, Object* templateRoot) {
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
      throw SceneFileError(place,
                           "\"" + path + "\" is outside the template, which refers only into its own tree (\"./\")");
    }
    while (!rest.empty()) {
      size_t slash = rest.find('/');
      std::string name(rest.substr(0, slash));
      Transform* next = name.empty() ? nullptr : node->Find(name);
      if (!next) {
        std::string where =
            walked.empty() ? "no root object \"" + name + "\"" : "no \"" + name + "\" below \"" + walked + "\"";
        throw SceneFileError(place, "no object at \"" + path + "\" (" + where + ")");
      }
      node = next;
      walked += (walked.empty() ? "" : "/") + name;
      rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    return node->GetObject();
  }

  void ResolveComponent(const Pending& r, const std::string& text) {
    size_t hash = text.rfind('#');
    std::string path = text.substr(0, hash);
    Object& o = FindObject(path, r.place, r.templateRoot);
    if (hash != std::string::npos) {
      std::string type = text.substr(hash + 1);
      Component* c = o.GetComponent(type);
      if (!c)
        throw SceneFileError(
            r.place, "\"" + path + "\" has no component of type " + type + " (it has " + ComponentNames(o) + ")");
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

  void ResolveAsset(const Pending& r, const std::string& name) {
    std::shared_ptr<Asset> asset = findAsset_ ? CallersAsset(r, name) : DeclaredAssetNamed(r, name);
    if (!r.type->set(r.field, &asset))
      throw SceneFileError(r.place, "asset \"" + name + "\" is " + std::string(AssetTypeName(*asset)) +
                                        ", the field takes " + r.type->name);
  }

  std::shared_ptr<Asset> DeclaredAssetNamed(const Pending& r, const std::string& name) {
    auto it = assets_.find(name);
    if (it == assets_.end()) throw SceneFileError(r.place, "unknown asset \"" + name + "\"");
    return it->second.asset;
  }

  std::shared_ptr<Asset> CallersAsset(const Pending& r, const std::string& name) {
    std::shared_ptr<Asset> asset;
    try {
      asset = (*findAsset_)(name);
    } catch (const std::exception& e) {
      throw SceneFileError(r.place, "cannot load asset \"" + name + "\": " + e.what());
    }
    if (!asset) throw SceneFileError(r.place, "unknown asset \"" + name + "\"");
    // The caller has textures but no sprites: a sprite field gets one sprite per texture.
    auto texture = std::dynamic_pointer_cast<Texture>(asset);
    if (!texture || r.type->name != Sprite::kTypeName) return asset;
    auto& sprite = sprites_[name];
    if (!sprite) {
      sprite = std::make_shared<Sprite>();
      sprite->name = name;
      sprite->texture = texture;
    }
    return sprite;
  }

  void ResolveReferences() {
    for (const Pending& r : pending_) {
      if (r.type->kind == FieldKind::Event) {
        events_.push_back({static_cast<const Event*>(r.field), r.owner, r.place});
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

  // Controllers are found by class name, so a scene holds one of each.
  void CheckControllers() {
    std::map<std::string_view, Component*> seen;
    for (Component* c : scene_.LiveComponents()) {
      if (HandlersOf(*c).empty()) continue;
      auto [first, fresh] = seen.emplace(c->TypeName(), c);
      if (fresh) continue;
      std::string type(c->TypeName());
      throw SceneFileError(componentPlaces_.at(c), "a second " + type + " in the scene (the first is at " +
                                                       componentPlaces_.at(first->second).Describe() +
                                                       "); bindings and scripts find a controller by its class");
    }
  }

  // Events call their bindings unchecked, relying on this.
  void CheckBindings() {
    for (const PendingEvent& e : events_) {
      EventArgument passed = EventArgumentOf(*e.owner, *e.event);
      for (size_t i = 0; i < e.event->bindings.size(); ++i) {
        const Binding& b = e.event->bindings[i];
        if (!FindComponentType(b.controller))
          throw SceneFileError(e.place.Index(i), "unknown controller class \"" + b.controller + "\"");
        std::string why = CheckBinding(b, scene_, passed);
        if (!why.empty()) throw SceneFileError(e.place.Index(i), why);
      }
    }
  }

  Scene& scene_;
  const AssetResolver* resolver_ = nullptr;
  const TemplateAssets* findAsset_ = nullptr;  // set for a template of its own
  std::vector<ParsedFile> files_;
  std::map<std::string, DeclaredAsset, std::less<>> assets_;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;  // made for the caller's textures
  std::map<std::string, JsonPlace, std::less<>> templatePlaces_;
  std::map<const Component*, JsonPlace> componentPlaces_;
  std::vector<Pending> pending_;
  std::vector<PendingEvent> events_;
};

std::unique_ptr<Scene> Load(std::string sceneName, const std::vector<SceneSource>& files, const AssetResolver& assets) {
  if (files.empty()) throw std::invalid_argument("a scene needs at least one file");
  auto scene = std::make_unique<Scene>(std::move(sceneName));
  SceneLoader(*scene, assets).LoadFiles(files);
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
    t->pixels.assign(2 * 2 * 4, 255);
    return t;
  };
  r.loadAudio = [](const std::string&) { return std::make_shared<AudioClip>(); };
  r.loadModelMesh = [](const std::string&, const std::string&) { return std::make_shared<Mesh>(); };
  return r;
}

std::unique_ptr<Scene> LoadSceneJson(const std::vector<SceneSource>& files, const AssetResolver& assets) {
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
    paths.push_back(Join(Folder(path), (*files)[i].get<std::string>()));
  }
  return Load(Stem(path), ReadSources(paths), assets);
}

Template& LoadTemplateJson(Scene& scene, const std::string& name, const std::string& file, const json& desc,
                           const TemplateAssets& findAsset) {
  return SceneLoader(scene, findAsset).LoadTemplate(name, file, desc);
}

}  // namespace orv

// Builds a scene, or one template, from parsed scene files: assets first, then templates and the
// object tree, then the references between them, which need everything declared.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene_file/scene_file.h"
#include "engine/scene_file/scene_reading.h"

namespace orv::scene_reading {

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
  void LoadFiles(const std::vector<SceneSource>& sources);
  Template& LoadTemplate(const std::string& name, const std::string& file, const json& desc);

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

  std::shared_ptr<Texture> LoadTexture(const json& desc, const JsonPlace& place, const std::string& folder);
  template <class T, class F>
  std::shared_ptr<T> LoadFile(const F& load, const std::string& path, const JsonPlace& place);
  void DeclareAssets(const ParsedFile& f);
  std::shared_ptr<Material> ReadMaterial(const json& desc, const JsonPlace& p);
  // Sprites and materials that name texture assets, which any file may declare.
  void LinkAssets(const ParsedFile& f);
  std::shared_ptr<Texture> TextureAsset(const json& value, const JsonPlace& place);

  // ---- objects ----------------------------------------------------------------------------

  void BuildTemplates(const ParsedFile& f);
  void BuildObjects(const ParsedFile& f);
  void CheckObjectKeys(const json& desc, const JsonPlace& p);
  // Returns the object's name.
  const std::string& CheckObjectSpec(const json& desc, const JsonPlace& p);
  void BuildObject(const json& desc, Transform* parent, const JsonPlace& p, Object* templateRoot);
  void FillObject(Object& o, const json& desc, const JsonPlace& p, Object* templateRoot);
  void ReadTransform(Transform& t, const json& desc, const JsonPlace& p);
  DeferValue Defer(Object* templateRoot, const Component* owner);
  void BuildComponent(Object& o, const json& desc, const JsonPlace& p, Object* templateRoot);

  // ---- references -------------------------------------------------------------------------

  Object& FindObject(const std::string& path, const JsonPlace& place, Object* templateRoot);
  void ResolveComponent(const Pending& r, const std::string& text);
  void ResolveAsset(const Pending& r, const std::string& name);
  std::shared_ptr<Asset> DeclaredAssetNamed(const Pending& r, const std::string& name);
  std::shared_ptr<Asset> CallersAsset(const Pending& r, const std::string& name);
  void ResolveReferences();
  // Controllers are found by class name, so a scene holds one of each.
  void CheckControllers();
  // Events call their bindings unchecked, relying on this.
  void CheckBindings();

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

}  // namespace orv::scene_reading

// Declared assets, and the sprites and materials that link to textures.
#include "engine/scene_file/scene_loader.h"

#include <algorithm>

#include "engine/core/primitive_meshes.h"

namespace orv::scene_reading {

// Serves texture assets and sprites with a "file" alike. A texture loaded for a sprite gets no
// entry in assets_, so other assets cannot name it.
std::shared_ptr<Texture> SceneLoader::LoadTexture(const json& desc, const JsonPlace& place, const std::string& folder) {
  std::string path = Join(folder, StringMember(desc, "file", place, "the asset"));
  return LoadFile<Texture>(resolver_->loadTexture, path, place.Key("file"));
}

// Turns three failures into a SceneFileError at `place`: an empty loader function, a
// std::exception thrown by the loader, whose message is kept, and a null result. An exception of
// another kind passes through unchanged.
template <class T, class F>
std::shared_ptr<T> SceneLoader::LoadFile(const F& load, const std::string& path, const JsonPlace& place) {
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

// The first of two passes over the assets: it creates each one and registers it under its name.
// Names of textures inside sprites and materials are left for LinkAssets, because the texture may
// be declared later in this file or in another one.
void SceneLoader::DeclareAssets(const ParsedFile& f) {
  const json* assets = Member(f.doc, "assets");
  if (!assets) return;
  JsonPlace place = JsonPlace{f.name, ""}.Key("assets");
  if (!assets->is_object()) throw SceneFileError(place, "expected an object of named assets");
  std::string folder = Folder(f.name);
  for (auto& [name, desc] : assets->items()) {
    JsonPlace p = place.Key(name);
    // assets_ is shared by all files, so a name taken by an earlier file is refused here too.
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
      // Equal answers mean both keys or neither: true == true and false == false throw, and
      // exactly one key passes.
      if (desc.contains("file") == desc.contains("texture"))
        throw SceneFileError(p, "a sprite has either \"file\" or \"texture\" (the name of a texture asset)");
      auto sprite = std::make_shared<Sprite>();
      // A sprite with "texture" keeps no texture until LinkAssets sets it.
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
        // LoadFile does not fit here: this loader takes two arguments, and a null result is blamed
        // on "mesh", the name that was not found, while an exception is blamed on "file".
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
        // Without "size" the primitive measures 1 along each axis.
        Vec3 size = Vec3::One();
        if (const json* given = Member(desc, "size")) ReadValue(TypeOf<Vec3>(), &size, *given, p.Key("size"), NoDefer);
        asset = PrimitiveMesh(primitive, size);
        // A null result is reported as an unknown primitive name, with the accepted names listed.
        if (!asset)
          throw SceneFileError(p.Key("primitive"), "a mesh is " + PrimitiveNames() + ", not \"" + primitive + "\"");
      }
    } else {
      throw SceneFileError(p.Key("type"),
                           "unknown asset type \"" + type + "\" (Texture, Sprite, AudioClip, Material or Mesh)");
    }
    asset->name = name;
    // The scene and assets_ share one object, so a texture that LinkAssets sets later is also seen
    // through the scene.
    scene_.assets[name] = asset;
    assets_.emplace(name, DeclaredAsset{asset, p});
  }
}

// Reads everything but "textures", which waits for LinkAssets. Keys left out keep the defaults of
// a new Material.
std::shared_ptr<Material> SceneLoader::ReadMaterial(const json& desc, const JsonPlace& p) {
  auto m = std::make_shared<Material>();
  if (const json* shader = Member(desc, "shader"))
    ReadValue(TypeOf<std::string>(), &m->shader, *shader, p.Key("shader"), NoDefer);
  if (const json* color = Member(desc, "color"))
    ReadValue(TypeOf<Color>(), &m->color, *color, p.Key("color"), NoDefer);
  if (const json* floats = Member(desc, "floats")) {
    if (!floats->is_object()) throw SceneFileError(p.Key("floats"), "expected an object of property values");
    for (auto& [property, value] : floats->items()) {
      // Properties are stored by name through SetFloat, so there is no field to read into directly
      // and the value passes through a local.
      float f = 0;
      ReadValue(TypeOf<float>(), &f, value, p.Key("floats").Key(property), NoDefer);
      m->SetFloat(property, f);
    }
  }
  return m;
}

// The second pass, to be run once DeclareAssets has covered every file. It walks the same JSON
// again and fills in the textures of the assets made in the first pass.
void SceneLoader::LinkAssets(const ParsedFile& f) {
  const json* assets = Member(f.doc, "assets");
  if (!assets) return;
  for (auto& [name, desc] : assets->items()) {
    // at() finds the entry because DeclareAssets registered every name of this same object.
    const DeclaredAsset& declared = assets_.at(name);
    if (auto* sprite = dynamic_cast<Sprite*>(declared.asset.get()); sprite && desc.contains("texture"))
      sprite->texture = TextureAsset(desc.at("texture"), declared.place.Key("texture"));
    auto* material = dynamic_cast<Material*>(declared.asset.get());
    const json* textures = material ? Member(desc, "textures") : nullptr;
    // Skips assets that are not materials as well as materials without textures.
    if (!textures) continue;
    JsonPlace tp = declared.place.Key("textures");
    if (!textures->is_object()) throw SceneFileError(tp, "expected an object of texture asset names");
    for (auto& [property, value] : textures->items())
      material->SetTexture(property, TextureAsset(value, tp.Key(property)));
  }
}

// Looks a name up among the assets of all files and insists on a Texture. A Sprite's name is
// refused even though the sprite holds a texture.
std::shared_ptr<Texture> SceneLoader::TextureAsset(const json& value, const JsonPlace& place) {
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

}  // namespace orv::scene_reading

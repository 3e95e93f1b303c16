// glTF 2.0 models (.gltf text or .glb binary) from memory into plain data: the node tree with each
// node's translation, rotation and scale, triangle meshes (positions, normals, first texture
// coordinates, one submesh per primitive), materials with base colour and base colour texture, and
// animation clips of translations, rotations and scales. Models come from untrusted packages: every
// index, count and byte range is checked, nesting and sizes are bounded, and outside files come
// only through the caller's reader.
//
// Does not: skins, morph targets, cameras, lights, sparse accessors, primitives other than
// triangle lists, extensions. Texture coordinates stay as glTF stores them (origin top left).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "backends/linux/image_codecs.h"
#include "platform/content_package.h"
#include "platform/scene.h"

namespace orv {

struct GltfLimits {
  uint64_t maxBytes = uint64_t(1) << 30;  // outside files, decoded images and mesh data together
  uint64_t maxItems = 1000000;            // nodes, meshes, accessors ... of each kind
  int maxImageSide = kMaxImageSide;
  int maxDepth = 512;  // of the node tree
};

struct GltfNode {
  std::string name;  // unique among its siblings' names is not required; never empty
  Vec3 position;
  Quat rotation;
  Vec3 scale = Vec3::One();
  int mesh = -1;  // into GltfModel::meshes
  std::vector<int> children;
};

struct GltfMesh {
  std::shared_ptr<Mesh> mesh;
  std::vector<int> materials;  // into GltfModel::materials, one per submesh
};

struct GltfModel {
  std::vector<GltfNode> nodes;  // only those of the model's scene
  std::vector<int> roots;       // the scene's root nodes, in order
  std::vector<GltfMesh> meshes;
  std::vector<std::shared_ptr<Material>> materials;   // a primitive without one gets a plain white one
  std::vector<std::shared_ptr<AnimationClip>> clips;  // curve targets are paths of node names below the roots
};

// Reads a file the model names by a relative URI (no "..", not absolute); none with the reason in
// `error` when there is no such file.
using GltfFileReader = std::function<std::optional<std::vector<uint8_t>>(const std::string& uri, std::string* error)>;

struct GltfResult {
  std::optional<GltfModel> model;
  std::string error;  // when there is no model
};

GltfResult ImportGltf(std::span<const uint8_t> bytes, bool binary, const GltfFileReader& read,
                      const GltfLimits& limits = {});

}  // namespace orv

/*
 * Keeps a list of named mesh makers and builds a mesh by looking its name up there. The list
 * starts with the box and the quad, and registration appends further makers to it. Lookup and the
 * name list for messages both read it in that order.
 */
#include "engine/core/primitive_meshes.h"

#include <vector>

namespace orv {
namespace {

std::shared_ptr<Mesh> MakeBoxOrQuad(Vec3 size, bool box) {
  auto mesh = std::make_shared<Mesh>();
  // Adds four vertices of its own for a face, so that edges stay hard: a box has 24 vertices and
  // 36 indices. Corners must keep the order used below, where (b - a) x (c - a) points against the
  // normal, or the face would wind the other way.
  auto face = [&](Vec3 normal, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    uint32_t base = uint32_t(mesh->positions.size());
    mesh->positions.insert(mesh->positions.end(), {Scale(a, size), Scale(b, size), Scale(c, size), Scale(d, size)});
    mesh->normals.insert(mesh->normals.end(), 4, normal);
    mesh->uvs.insert(mesh->uvs.end(), {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    mesh->submeshes[0].insert(mesh->submeshes[0].end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  };
  // The face lambda writes into submesh 0, so it must exist before the first call.
  mesh->submeshes.resize(1);
  const float h = 0.5f;
  if (!box) {
    face({0, 1, 0}, {-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h});
    return mesh;
  }
  face({0, 0, -1}, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h});
  face({0, 0, 1}, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h});
  face({1, 0, 0}, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h});
  face({-1, 0, 0}, {-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h});
  face({0, 1, 0}, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h});
  face({0, -1, 0}, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h});
  return mesh;
}

// The engine's own first, whenever the features' registrations run.
std::vector<MeshPrimitive>& Registry() {
  // Built on the first call, so a registration from another file's static initialiser already
  // finds a constructed list.
  static std::vector<MeshPrimitive> registry{
      {"box", [](Vec3 size) { return MakeBoxOrQuad(size, true); }},
      {"quad", [](Vec3 size) { return MakeBoxOrQuad(size, false); }},
  };
  return registry;
}

}  // namespace

// A name that is taken returns false and keeps its first maker, so "box" and "quad" can't be
// replaced.
bool RegisterMeshPrimitive(MeshPrimitive primitive) {
  auto& registry = Registry();
  for (const MeshPrimitive& known : registry)
    if (known.name == primitive.name) return false;
  registry.push_back(std::move(primitive));
  return true;
}

std::shared_ptr<Mesh> PrimitiveMesh(std::string_view primitive, Vec3 size) {
  for (const MeshPrimitive& known : Registry())
    if (known.name == primitive) return known.make(size);
  return nullptr;
}

std::string PrimitiveNames() {
  const auto& registry = Registry();
  std::string names;
  for (size_t i = 0; i < registry.size(); ++i) {
    // The last separator is " or ": two entries read a "box" or a "quad".
    if (i > 0) names += i + 1 == registry.size() ? " or " : ", ";
    names += "a \"" + registry[i].name + "\"";
  }
  return names;
}

}  // namespace orv

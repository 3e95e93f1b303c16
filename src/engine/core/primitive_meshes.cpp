#include "engine/core/primitive_meshes.h"

#include "engine/core/tour_sphere.h"

namespace orv {

std::shared_ptr<Mesh> PrimitiveMesh(std::string_view primitive, Vec3 size) {
  auto mesh = std::make_shared<Mesh>();
  auto face = [&](Vec3 normal, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    uint32_t base = uint32_t(mesh->positions.size());
    mesh->positions.insert(mesh->positions.end(), {Scale(a, size), Scale(b, size), Scale(c, size), Scale(d, size)});
    mesh->normals.insert(mesh->normals.end(), 4, normal);
    mesh->uvs.insert(mesh->uvs.end(), {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    mesh->submeshes[0].insert(mesh->submeshes[0].end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  };
  if (primitive == "tourSphere") return MakeTourSphere(50 * size.x);
  if (primitive != "box" && primitive != "quad") return nullptr;
  mesh->submeshes.resize(1);
  const float h = 0.5f;
  if (primitive == "quad") {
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

}  // namespace orv

/*
 * Builds a sphere to be looked at from inside, as two halves in one mesh with a submesh each, so
 * each half can carry its own texture. Registration at program start makes it available to scene
 * files as a mesh primitive.
 */
#include "tour/tour_sphere.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orv {

std::shared_ptr<Mesh> MakeTourSphere(float radius, int segmentsPerHalf, int rings) {
  // Also keeps the divisions by both counts below from dividing by zero.
  segmentsPerHalf = std::max(segmentsPerHalf, 2);
  rings = std::max(rings, 2);
  constexpr float kPi = std::numbers::pi_v<float>;
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "TourSphere";
  for (int half = 0; half < 2; ++half) {
    // Each half has its own vertices so that its texture coordinates run 0..1 across it.
    auto base = uint32_t(mesh->positions.size());
    for (int ring = 0; ring <= rings; ++ring) {
      float v = float(ring) / float(rings);
      float polar = v * kPi;  // 0 straight up
      for (int s = 0; s <= segmentsPerHalf; ++s) {
        float localU = float(s) / float(segmentsPerHalf);
        float u = (float(half) + localU) / 2;
        // Half 0 covers azimuth -180 to 0 degrees, on the left, and half 1 covers 0 to 180, on the
        // right.
        float azimuth = (u - 0.5f) * 2 * kPi;  // 0 ahead, positive to the right
        Vec3 direction{std::sin(polar) * std::sin(azimuth), std::cos(polar), std::sin(polar) * std::cos(azimuth)};
        mesh->positions.push_back(direction * radius);
        // Points to the centre, where the viewer is.
        mesh->normals.push_back(-direction);
        mesh->uvs.push_back({localU, v});
      }
    }
    std::vector<uint32_t> indices;
    auto row = uint32_t(segmentsPerHalf + 1);
    for (uint32_t ring = 0; ring < uint32_t(rings); ++ring)
      for (uint32_t s = 0; s < uint32_t(segmentsPerHalf); ++s) {
        // With 4 segments a row has 5 vertices, so ring 1, s 2 gives base + 7, 8, 12 and 13.
        uint32_t a = base + ring * row + s, b = a + 1, c = a + row, d = c + 1;
        indices.insert(indices.end(), {a, c, b, b, c, d});
      }
    mesh->submeshes.push_back(std::move(indices));
  }
  return mesh;
}

namespace {

// Scene files name it "tourSphere"; its radius is 50 × size.x.
[[maybe_unused]] const bool registered =
    RegisterMeshPrimitive({"tourSphere", [](Vec3 size) { return MakeTourSphere(50 * size.x); }});

}  // namespace
}  // namespace orv

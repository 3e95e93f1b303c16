#include "tour/tour_sphere.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// Material 0 shows the panorama's left half (behind, left, ahead), material 1 its right half
// (ahead, right, behind); each half's texture spans 0..1 and its top row is up.
TEST(TourSphere, EachMaterialShowsItsHalfOfThePanorama) {
  auto mesh = MakeTourSphere(10, 16, 8);
  ASSERT_EQ(mesh->submeshes.size(), 2u);
  for (int half = 0; half < 2; ++half) {
    SCOPED_TRACE(half);
    float minU = 1, maxU = 0;
    for (uint32_t index : mesh->submeshes[size_t(half)]) {
      Vec3 p = mesh->positions[index];
      Vec2 uv = mesh->uvs[index];
      EXPECT_NEAR(Length(p), 10, 1e-3);
      EXPECT_LE(half == 0 ? p.x : -p.x, 1e-3f);
      minU = std::min(minU, uv.x);
      maxU = std::max(maxU, uv.x);
      if (uv.y == 0) {
        EXPECT_NEAR(p.y, 10, 1e-3);
      }
      // Ahead is the left half's right edge and the right half's left edge.
      if (uv.y == 0.5f && uv.x == (half == 0 ? 1.f : 0.f)) {
        EXPECT_NEAR(p.z, 10, 1e-3);
      }
      if (uv.y == 0.5f && uv.x == 0.5f) {
        EXPECT_NEAR(p.x, half == 0 ? -10 : 10, 1e-3);
      }
    }
    EXPECT_FLOAT_EQ(minU, 0);
    EXPECT_FLOAT_EQ(maxU, 1);
  }
}

}  // namespace
}  // namespace orv

/*
 * Checks the lens distortion mesh and the per-eye viewports computed from a ViewerProfile. The
 * mesh test compares grid positions with the red, green and blue texture coordinates stored there,
 * by distance and angle from the centre (0.5, 0.5). The viewport test turns millimetres on the
 * screen into pixels and expects a square around each resulting centre.
 */
#include "render/stereo_compositor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orv {
namespace {

constexpr int kCells = 8;

// Vertices lie row by row, with one more per row than there are cells: column 4, row 4 of the
// 8-cell grid is index 4 * 9 + 4 = 40.
const DistortionVertex& At(const std::vector<DistortionVertex>& mesh, int col, int row) {
  return mesh[size_t(row * (kCells + 1) + col)];
}

float Radius(float x, float y) { return std::hypot(x - 0.5f, y - 0.5f); }

TEST(DistortionMesh, TheLensCentreStaysAndTheEdgesAreReadFromFurtherOutRedInsideBlue) {
  ViewerProfile profile;
  auto mesh = DistortionMesh(profile, kCells);
  ASSERT_EQ(mesh.size(), size_t((kCells + 1) * (kCells + 1)));
  const DistortionVertex& centre = At(mesh, kCells / 2, kCells / 2);
  for (auto uv : {centre.red, centre.green, centre.blue}) {
    EXPECT_FLOAT_EQ(uv[0], 0.5f);
    EXPECT_FLOAT_EQ(uv[1], 0.5f);
  }
  for (auto [col, row] : {std::pair{kCells, kCells / 2}, {0, kCells / 2}, {kCells / 2, kCells}, {kCells, kCells}}) {
    const DistortionVertex& v = At(mesh, col, row);
    float r = Radius(v.x, v.y), g = Radius(v.green[0], v.green[1]);
    EXPECT_GT(g, r * 1.1f) << col << "," << row << ": the edge is bent outward";
    EXPECT_LT(Radius(v.red[0], v.red[1]), g) << col << "," << row;
    EXPECT_GT(Radius(v.blue[0], v.blue[1]), g) << col << "," << row;
    // Straight out from the centre: the direction is kept.
    EXPECT_NEAR(std::atan2(v.green[1] - 0.5f, v.green[0] - 0.5f), std::atan2(v.y - 0.5f, v.x - 0.5f), 1e-4);
  }
  // With no bending and equal colour scales the mesh must be the identity.
  ViewerProfile flat;
  flat.k1 = flat.k2 = 0;
  flat.redScale = flat.blueScale = 1;
  for (const DistortionVertex& v : DistortionMesh(flat, kCells)) {
    EXPECT_NEAR(v.green[0], v.x, 1e-6);
    EXPECT_NEAR(v.blue[1], v.y, 1e-6);
  }
}

TEST(EyeViewports, EachEyeIsASquareOnItsLensOnTheLandscapeScreen) {
  ViewerProfile profile;  // lenses 64 mm apart on a 132 mm screen
  auto eyes = EyeViewports(profile, 1920, 1080);
  float pixelsPerMm = 1920 / 132.f;
  for (int i = 0; i < 2; ++i) {
    const EyeViewport& e = eyes[size_t(i)];
    EXPECT_EQ(e.width, e.height);
    EXPECT_LE(e.height, 1080);
    // 1920 / 132 is about 14.55 pixels per mm, so 32 mm is about 465.5 pixels and the centres fall
    // near 494.5 and 1425.5.
    float centre = float(e.x) + float(e.width) / 2;
    EXPECT_NEAR(centre, 960 + (i == 0 ? -32 : 32) * pixelsPerMm, 1.f) << "eye " << i;
    EXPECT_NEAR(float(e.y) + float(e.height) / 2, 540, 1.f);
  }
  EXPECT_LE(eyes[0].x + eyes[0].width, eyes[1].x) << "the eyes do not overlap";
  EXPECT_GE(eyes[0].x, 0);
  EXPECT_LE(eyes[1].x + eyes[1].width, 1920);
}

}  // namespace
}  // namespace orv

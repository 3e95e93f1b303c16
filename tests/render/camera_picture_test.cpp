#include "render/camera_picture.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

CameraPicture Picture(int width, int height, float fx, float fy, float cx, float cy) {
  auto image = std::make_shared<Texture>();
  image->width = width;
  image->height = height;
  return {.image = image, .fx = fx, .fy = fy, .cx = cx, .cy = cy};
}

// A point the camera sees at picture pixel (u, v) is drawn where the fitted picture shows that
// pixel, in a portrait phone view and a landscape window alike, off-centre principal point too.
TEST(CameraPicture, SceneProjectsOntoThePixelsOfThePicture) {
  const struct {
    int viewW, viewH;
    CameraPicture picture;
  } cases[] = {{1080, 1920, Picture(640, 480, 554, 554, 320, 240)},
               {1280, 720, Picture(640, 480, 500, 505, 330, 230)},
               {640, 480, Picture(1280, 720, 900, 900, 640, 360)}};
  const Vec3 points[] = {{0, 0, 1}, {0.1f, -0.05f, 0.6f}, {-0.2f, 0.15f, 1.5f}};
  for (const auto& c : cases) {
    Mat4 viewProjection = PictureProjection(c.picture, c.viewW, c.viewH, 0.05f, 100) * Mat4::View({}, {});
    PictureFit fit = FillViewport(c.picture.image->width, c.picture.image->height, c.viewW, c.viewH);
    for (Vec3 p : points) {
      float u = c.picture.fx * p.x / p.z + c.picture.cx, v = c.picture.cy - c.picture.fy * p.y / p.z;
      Vec3 ndc = viewProjection.TransformPoint(p);
      float x = (ndc.x + 1) / 2 * float(c.viewW), yFromTop = (1 - ndc.y) / 2 * float(c.viewH);
      EXPECT_NEAR(x, u * fit.scale + fit.x, 0.05) << c.viewW << "x" << c.viewH;
      EXPECT_NEAR(yFromTop, v * fit.scale + fit.y, 0.05) << c.viewW << "x" << c.viewH;
      EXPECT_GT(ndc.z, -1);
      EXPECT_LT(ndc.z, 1);
    }
    // The picture covers the whole view, cropped on one axis only.
    UiQuad quad = PictureQuad(c.picture, c.viewW, c.viewH);
    EXPECT_LE(quad.min.x, 0.01f);
    EXPECT_LE(quad.min.y, 0.01f);
    EXPECT_GE(quad.max.x, float(c.viewW) - 0.01f);
    EXPECT_GE(quad.max.y, float(c.viewH) - 0.01f);
    EXPECT_TRUE(std::abs(quad.min.x) < 0.01f || std::abs(quad.min.y) < 0.01f);
    EXPECT_EQ(quad.uvMin.y, 1);  // bottom left shows the picture's bottom row
  }
}

}  // namespace
}  // namespace orv

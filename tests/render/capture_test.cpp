#include "render/framebuffer_capture.h"

#include "gl_fixture.h"
#include "platform/ui.h"

namespace orv::test {
namespace {

class CaptureTest : public GlTest {};

// A red square in the bottom left quarter of a blue-cleared screen.
TEST_F(CaptureTest, ReadsTheFinishedFrameAsRgbRowsTopDownFromABottomLeftOrigin) {
  Object& cameraObject = CreateObject("Camera");
  cameraObject.AddComponent<Camera>().clearColor = {0, 0, 1, 1};
  Object& canvas = CreateObject("Canvas", nullptr, true);
  canvas.AddComponent<Canvas>().designSize = {64, 48};
  Object& square = CreateObject("Square", &canvas.GetTransform(), true);
  PanelRect& rect = *square.GetPanelRect();
  rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
  rect.size = {32, 24};
  square.AddComponent<Image>().color = {1, 0, 0, 1};

  FramebufferCapture capture;
  EXPECT_FALSE(capture.ReadScreen(0, 0, 1, 1).error.empty());  // no frame yet
  Draw(64, 48);
  capture.SetSource(target->Framebuffer(), 64, 48);

  CaptureResult all = capture.ReadScreen(0, 0, 64, 48);
  ASSERT_TRUE(all.error.empty()) << all.error;
  EXPECT_EQ(all.image.width, 64);
  EXPECT_EQ(all.image.height, 48);
  ASSERT_EQ(all.image.bytes.size(), 64u * 48u * 3u);
  auto pixel = [&](const RgbImage& image, int x, int row) {
    const uint8_t* p = &image.bytes[(size_t(row) * size_t(image.width) + size_t(x)) * 3];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(pixel(all.image, 0, 47), (std::vector<int>{255, 0, 0}));  // last row is the bottom
  EXPECT_EQ(pixel(all.image, 0, 0), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(pixel(all.image, 63, 47), (std::vector<int>{0, 0, 255}));

  CaptureResult corner = capture.ReadScreen(16, 12, 32, 24);  // straddles the square's corner
  ASSERT_TRUE(corner.error.empty()) << corner.error;
  EXPECT_EQ(corner.image.bytes.size(), 32u * 24u * 3u);
  EXPECT_EQ(pixel(corner.image, 0, 23), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(pixel(corner.image, 31, 0), (std::vector<int>{0, 0, 255}));

  for (auto [x, y, w, h] : {std::array{0, 0, 0, 10}, std::array{-1, 0, 10, 10}, std::array{60, 0, 10, 10},
                            std::array{0, 40, 10, 10}})
    EXPECT_FALSE(capture.ReadScreen(x, y, w, h).error.empty()) << x << "," << y << " " << w << "x" << h;
}

}  // namespace
}  // namespace orv::test

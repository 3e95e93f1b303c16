/*
 * Checks that a rectangle read back from a drawn frame has the right pixels, in the right row
 * order, and survives JPEG encoding. Each test builds a small scene of flat colours, draws it
 * through the fixture into its render target, and points a FramebufferCapture at that target. Draw
 * has to come before SetSource, because the target is created by the first Draw. The rectangle's
 * origin is the bottom left of the screen, while the rows of the result run from the top down.
 */
#include "render/framebuffer_capture.h"

#include "backends/linux/linux_image_codecs.h"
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
  // Anchors and pivot at 0, 0 pin the square to the bottom left corner; as designSize equals the
  // drawn size, it covers x 0 to 31 and the lowest 24 rows.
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
  ASSERT_EQ(all.image.bytes.size(), 64u * 48u * size_t(all.image.bytesPerPixel));
  auto pixel = [&](const RgbImage& image, int x, int row) {
    auto p = image.Pixel(x, row);
    return std::vector<int>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(pixel(all.image, 0, 47), (std::vector<int>{255, 0, 0}));  // last row is the bottom
  EXPECT_EQ(pixel(all.image, 0, 0), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(pixel(all.image, 63, 47), (std::vector<int>{0, 0, 255}));

  // The rectangle covers x 16 to 47 and y 12 to 35 from the bottom, and the square ends at 32 and
  // 24. So its bottom left pixel (row 23) is red and its top right one (row 0) is blue.
  CaptureResult corner = capture.ReadScreen(16, 12, 32, 24);  // straddles the square's corner
  ASSERT_TRUE(corner.error.empty()) << corner.error;
  EXPECT_EQ(corner.image.bytes.size(), 32u * 24u * size_t(corner.image.bytesPerPixel));
  EXPECT_EQ(pixel(corner.image, 0, 23), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(pixel(corner.image, 31, 0), (std::vector<int>{0, 0, 255}));

  // Rejected in turn: no width, a negative start, 60 + 10 past the width of 64, and 40 + 10 past
  // the height of 48. Nothing is clipped to fit.
  for (auto [x, y, w, h] : {std::array{0, 0, 0, 10}, std::array{-1, 0, 10, 10}, std::array{60, 0, 10, 10},
                            std::array{0, 40, 10, 10}})
    EXPECT_FALSE(capture.ReadScreen(x, y, w, h).error.empty()) << x << "," << y << " " << w << "x" << h;
}

// The frame as the screenshot saver stores it: read, encoded as JPEG straight from the capture's
// buffer, decoded again. Rows must come back top down and the colours close to what was drawn.
TEST_F(CaptureTest, AFrameRoundTripsThroughTheJpegEncoder) {
  Object& cameraObject = CreateObject("Camera");
  cameraObject.AddComponent<Camera>().clearColor = {0, 0, 1, 1};
  Object& canvas = CreateObject("Canvas", nullptr, true);
  canvas.AddComponent<Canvas>().designSize = {96, 64};
  Object& top = CreateObject("TopBand", &canvas.GetTransform(), true);
  PanelRect& rect = *top.GetPanelRect();
  // Anchored along the whole top edge, so a width of 0 means no difference from the screen's
  // width; the band is 16 rows high and hangs from the top.
  rect.anchorMin = {0, 1};
  rect.anchorMax = rect.pivot = {1, 1};
  rect.size = {0, 16};
  top.AddComponent<Image>().color = {1, 1, 0, 1};
  Draw(96, 64);
  FramebufferCapture capture;
  capture.SetSource(target->Framebuffer(), 96, 64);
  LinuxImageCodecs codecs;

  for (int round = 0; round < 2; ++round) {  // the second read reuses the first one's buffer
    CaptureResult shot = capture.ReadScreen(0, 0, 96, 64);
    ASSERT_TRUE(shot.error.empty()) << shot.error;
    EncodeResult jpeg = codecs.EncodeJpeg(shot.image);
    ASSERT_TRUE(jpeg.error.empty()) << jpeg.error;
    DecodeResult back = codecs.Decode(jpeg.bytes);
    ASSERT_TRUE(back.texture) << back.error;
    ASSERT_EQ(back.texture->width, 96);
    ASSERT_EQ(back.texture->height, 64);
    // JPEG is lossy, so a channel may be 8 off. The points lie well away from the band's edge at
    // row 16, where colours could bleed; with the rows upside down, row 4 would be blue and row 60
    // yellow.
    auto near = [&](int x, int y, std::array<int, 3> want) {
      const uint8_t* p = &back.texture->pixels[(size_t(y) * 96 + size_t(x)) * 4];
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(int(p[c]), want[size_t(c)], 8) << x << "," << y << " channel " << c;
    };
    near(48, 4, {255, 255, 0});  // top band
    near(48, 40, {0, 0, 255});
    near(2, 60, {0, 0, 255});
  }
}

}  // namespace
}  // namespace orv::test

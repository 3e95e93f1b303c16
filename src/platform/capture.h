// Pictures of the screen and where they go: the end-of-frame screen read, JPEG encoding and
// image decoding, the device photo gallery and the share sheet. Camera images and video are
// not here.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/status.h"

namespace orv {

// 8-bit colour without alpha, in the layout its source has, so that an encoder reads a screen
// capture where the framebuffer put it: 3 bytes a pixel (RGB) or 4 (RGBX, the fourth byte
// unused), rows top to bottom or bottom to top. The bytes belong to the image's maker; a screen
// capture's stay valid until that capture's next read.
struct RgbImage {
  int width = 0;
  int height = 0;
  int bytesPerPixel = 3;
  bool bottomUp = false;
  std::span<const uint8_t> bytes;  // width * height * bytesPerPixel

  // The red, green and blue of column x in row y counted from the top.
  std::array<uint8_t, 3> Pixel(int x, int y) const {
    size_t row = size_t(bottomUp ? height - 1 - y : y);
    const uint8_t* p = bytes.data() + (row * size_t(width) + size_t(x)) * size_t(bytesPerPixel);
    return {p[0], p[1], p[2]};
  }
};

struct CaptureResult {
  RgbImage image;
  std::string error;  // empty on success
};

class ScreenCapture {
 public:
  virtual ~ScreenCapture() = default;
  // Reads a screen area of the finished frame; call it after EndOfFrame(). Pixels with (0, 0)
  // at the bottom left, like screen points. The image's bytes are the capture's own buffer,
  // reused by the next read.
  virtual CaptureResult ReadScreen(int x, int y, int width, int height) = 0;
};

struct EncodeResult {
  std::vector<uint8_t> bytes;
  std::string error;  // empty on success
};

struct DecodeResult {
  std::shared_ptr<Texture> texture;  // none on failure
  std::string error;
};

// The decoders take untrusted bytes: a malformed or oversized image fails with a message.
class ImageCodecs {
 public:
  virtual ~ImageCodecs() = default;
  static constexpr int kDefaultJpegQuality = 75;
  virtual EncodeResult EncodeJpeg(const RgbImage& image, int quality = kDefaultJpegQuality) = 0;
  // PNG or JPEG into an RGBA texture of the image's size.
  virtual DecodeResult Decode(std::span<const uint8_t> bytes) = 0;
};

// The gallery's answer to adding a picture; values match the screenshot saver's statuses.
ORV_ENUM(GalleryAnswer, NotSaved, Saved, Denied)

class Gallery {
 public:
  virtual ~Gallery() = default;
  virtual GalleryAnswer AddImageToGallery(const std::string& path) = 0;
};

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // Offers one file to the user's other apps, with no type, subject, text or chosen target.
  virtual Status Share(const std::string& path) = 0;
};

ScreenCapture& GetScreenCapture();
ImageCodecs& GetImageCodecs();
Gallery& GetGallery();
ShareSheet& GetShareSheet();

}  // namespace orv

// Pictures of the screen and where they go: the end-of-frame screen read, JPEG encoding and
// image decoding, the device photo gallery and the share sheet. Camera images and video are
// not here.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/status.h"

namespace orv {

// 8-bit RGB without alpha, rows top to bottom.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bytes;  // width * height * 3
};

struct CaptureResult {
  RgbImage image;
  std::string error;  // empty on success
};

class ScreenCapture {
 public:
  virtual ~ScreenCapture() = default;
  // Reads a screen area of the finished frame; call it after EndOfFrame(). Pixels with (0, 0)
  // at the bottom left, like screen points.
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

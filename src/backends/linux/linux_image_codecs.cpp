/*
 * Adapts the free codec functions to result structs: an empty vector or a missing texture becomes
 * a result with an error text.
 */
#include "backends/linux/linux_image_codecs.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "backends/linux/image_codecs.h"

namespace orv {

EncodeResult LinuxImageCodecs::EncodeJpeg(const RgbImage& image, int quality) {
  // Negative values are clamped to 0, since a cast to size_t would make them huge. For 640 x 480
  // at 3 bytes this gives 921600, and the buffer must match it exactly, where orv::EncodeJpeg also
  // accepts a longer one.
  size_t expected =
      size_t(std::max(image.width, 0)) * size_t(std::max(image.height, 0)) * size_t(std::max(image.bytesPerPixel, 0));
  if (image.width <= 0 || image.height <= 0 || (image.bytesPerPixel != 3 && image.bytesPerPixel != 4) ||
      image.bytes.size() != expected)
    return {{}, "an image of " + std::to_string(image.width) + " x " + std::to_string(image.height) + " at " +
                    std::to_string(image.bytesPerPixel) + " bytes a pixel needs " + std::to_string(expected) +
                    " bytes, not " + std::to_string(image.bytes.size())};
  // Qualified, because the member of the same name hides the free function.
  std::vector<uint8_t> jpeg = orv::EncodeJpeg(image, quality);
  if (jpeg.empty()) return {{}, "JPEG encoding failed"};
  return {std::move(jpeg), {}};
}

DecodeResult LinuxImageCodecs::Decode(std::span<const uint8_t> bytes) {
  std::string error;
  std::optional<Texture> decoded = DecodeImage(bytes, &error);
  if (!decoded) return {nullptr, error};
  return {std::make_shared<Texture>(std::move(*decoded)), {}};
}

}  // namespace orv

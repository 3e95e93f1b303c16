// The image-codec service over the codecs of image_codecs.h: JPEG encoding of screen captures and
// PNG or JPEG decoding into textures. Other formats are not here.
#pragma once

#include "platform/capture.h"

namespace orv {

class LinuxImageCodecs : public ImageCodecs {
 public:
  EncodeResult EncodeJpeg(const RgbImage& image, int quality = kDefaultJpegQuality) override;
  DecodeResult Decode(std::span<const uint8_t> bytes) override;
};

}  // namespace orv

// The width and height a PNG or JPEG file states in its header, read without decoding, so that a
// caller can refuse an image before the decoder allocates for it. Says nothing about whether the
// rest of the file decodes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace orv {

struct ImageSize {
  int width = 0;
  int height = 0;
};

// None when the bytes are neither a PNG nor a JPEG with a frame header.
std::optional<ImageSize> ProbeImageSize(std::span<const uint8_t> bytes);

}  // namespace orv

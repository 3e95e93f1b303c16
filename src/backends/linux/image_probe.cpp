/*
 * Finds an image's stated size by walking its header bytes, without a codec library.
 * ProbeImageSize tries the fixed PNG layout first, then steps through JPEG segments until a frame
 * header. Lengths are checked before bytes are read, and malformed input gives none.
 */
#include "backends/linux/image_probe.h"

#include <cstring>

namespace orv {
namespace {

uint32_t BigEndian(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

std::optional<ImageSize> ProbePng(std::span<const uint8_t> b) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The first chunk is IHDR: length, type, then width and height.
  if (b.size() < 24 || std::memcmp(b.data(), kSignature, 8) != 0 || std::memcmp(b.data() + 12, "IHDR", 4) != 0)
    return std::nullopt;
  // Signature 8, chunk length 4 and type 4 put the width at byte 16 and the height at 20, hence
  // the 24-byte minimum.
  uint32_t w = BigEndian(b.data() + 16, 4), h = BigEndian(b.data() + 20, 4);
  if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return std::nullopt;
  return ImageSize{int(w), int(h)};
}

// Within C0 to CF, C4, C8 and CC are not frame headers: Huffman tables, a reserved code and
// arithmetic conditioning.
bool IsFrameMarker(uint8_t m) { return m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc; }

std::optional<ImageSize> ProbeJpeg(std::span<const uint8_t> b) {
  if (b.size() < 4 || b[0] != 0xff || b[1] != 0xd8) return std::nullopt;
  size_t i = 2;
  while (i + 4 <= b.size()) {
    if (b[i] != 0xff) return std::nullopt;
    uint8_t marker = b[i + 1];
    if (marker == 0xff) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {  // markers without a length
      i += 2;
      continue;
    }
    if (marker == 0xd9 || marker == 0xda) return std::nullopt;  // end or scan before any frame
    uint32_t length = BigEndian(&b[i + 2], 2);
    if (length < 2) return std::nullopt;
    if (IsFrameMarker(marker)) {
      // length, precision, height, width
      if (length < 7 || i + 9 > b.size()) return std::nullopt;
      uint32_t h = BigEndian(&b[i + 5], 2), w = BigEndian(&b[i + 7], 2);
      if (w == 0 || h == 0) return std::nullopt;
      return ImageSize{int(w), int(h)};
    }
    // The length counts its own two bytes but not the marker: a segment at 2 with length 16 puts
    // the next marker at 20.
    i += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ImageSize> ProbeImageSize(std::span<const uint8_t> bytes) {
  if (auto png = ProbePng(bytes)) return png;
  return ProbeJpeg(bytes);
}

}  // namespace orv

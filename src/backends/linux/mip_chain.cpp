#include "backends/linux/mip_chain.h"

#include <algorithm>
#include <cstdint>

namespace orv {

std::vector<PixelBuffer> BuildMipChain(int width, int height, const PixelBuffer& rgba) {
  std::vector<PixelBuffer> levels;
  levels.reserve(32);  // more than any side can halve, so `above` stays where it is
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return levels;
  const PixelBuffer* above = &rgba;
  int w = width, h = height;
  while (w > 1 || h > 1) {
    int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
    // A side of 1 stays 1: its two source pixels are the same one.
    int dx = w > 1 ? 4 : 0;
    size_t dy = h > 1 ? size_t(w) * 4 : 0;
    PixelBuffer level(size_t(nw) * size_t(nh) * 4);
    const uint8_t* src = above->data();
    uint8_t* out = level.data();
    for (int y = 0; y < nh; ++y) {
      const uint8_t* row = src + size_t(y) * (h > 1 ? 2 : 1) * size_t(w) * 4;
      for (int x = 0; x < nw; ++x) {
        const uint8_t* p = row + size_t(x) * (w > 1 ? 8 : 4);
        for (int c = 0; c < 4; ++c) *out++ = uint8_t((p[c] + p[c + dx] + p[c + dy] + p[c + dy + dx] + 2) / 4);
      }
    }
    levels.push_back(std::move(level));
    above = &levels.back();
    w = nw;
    h = nh;
  }
  return levels;
}

}  // namespace orv

// Glyphs of one font rasterised with FreeType into a single-channel atlas on the CPU, by glyph
// and pixel size, next to a small white block for plain rectangles. The renderer uploads the
// atlas when it changed; this file knows no GL.
// Kerning, shaping of complex scripts and fallback fonts are not here.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orv {

// The font the app ships with on Debian (fonts-dejavu-core).
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct GlyphInfo {
  int width = 0, height = 0;      // bitmap size in pixels
  int bearingX = 0, bearingY = 0;  // bitmap's left and top from the pen on the baseline (y up)
  float advance = 0;               // pen movement in pixels
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates, v0 the bitmap's top row
};

struct LineMetrics {
  float ascender = 0, descender = 0, lineHeight = 0;  // pixels; descender is negative
};

class GlyphAtlas {
 public:
  static constexpr int kSize = 2048;
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Fails with a message naming the file when FreeType cannot open it.
  static std::unique_ptr<GlyphAtlas> Open(const std::string& fontPath, std::string* error);

  // The glyph of a code point at a pixel size, rasterised on first use. When the atlas is
  // full it starts afresh; Generation() then changes and earlier GlyphInfo are stale.
  const GlyphInfo& Glyph(char32_t codePoint, int pixelSize);
  LineMetrics Metrics(int pixelSize);

  const std::vector<uint8_t>& Pixels() const { return pixels_; }  // kSize * kSize, rows top down
  bool TakeDirty() { return std::exchange(dirty_, false); }
  uint64_t Generation() const { return generation_; }

 private:
  struct Face;
  GlyphAtlas() = default;
  void Reset();

  std::unique_ptr<Face> face_;
  std::vector<uint8_t> pixels_;
  std::map<std::pair<char32_t, int>, GlyphInfo> glyphs_;
  int penX_ = 1, penY_ = 1, rowHeight_ = 0;
  bool dirty_ = true;
  uint64_t generation_ = 0;
};

}  // namespace orv

#include "render/text_layout.h"

#include <algorithm>
#include <cmath>

namespace orv {
namespace {

constexpr int kMinRasterSize = 4;
constexpr int kMaxRasterSize = 256;

struct Line {
  std::u32string text;
  float width = 0;
};

float Advance(GlyphAtlas& atlas, char32_t c, int pixelSize) { return atlas.Glyph(c, pixelSize).advance; }

// Greedy wrap at spaces; a word longer than the width is split where it no longer fits.
std::vector<Line> WrapLines(GlyphAtlas& atlas, const std::u32string& text, int pixelSize, float maxWidth) {
  std::vector<Line> lines(1);
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == U'\n') {
      lines.emplace_back();
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && text[end] != U' ' && text[end] != U'\n') ++end;
    if (end == i) end = i + 1;  // a space
    float wordWidth = 0;
    for (size_t k = i; k < end; ++k) wordWidth += Advance(atlas, text[k], pixelSize);
    Line& line = lines.back();
    bool isSpace = text[i] == U' ';
    if (!isSpace && line.width > 0 && line.width + wordWidth > maxWidth) {
      while (!line.text.empty() && line.text.back() == U' ') {
        line.width -= Advance(atlas, U' ', pixelSize);
        line.text.pop_back();
      }
      lines.emplace_back();
    }
    for (size_t k = i; k < end; ++k) {
      float a = Advance(atlas, text[k], pixelSize);
      Line& current = lines.back();
      if (!isSpace && current.width > 0 && current.width + a > maxWidth && wordWidth > maxWidth) lines.emplace_back();
      lines.back().text += text[k];
      lines.back().width += a;
    }
    i = end;
  }
  return lines;
}

int RasterSize(float size, float pixelsPerUnit) {
  return std::clamp(int(std::lround(size * pixelsPerUnit)), kMinRasterSize, kMaxRasterSize);
}

float LineWidth(GlyphAtlas& atlas, const std::u32string& text, int pixelSize) {
  float width = 0;
  for (char32_t c : text) width += Advance(atlas, c, pixelSize);
  return width;
}

}  // namespace

float CaretX(GlyphAtlas& atlas, std::string_view utf8, size_t offset, float size, float pixelsPerUnit, const Rect& rect,
             TextAlign alignment) {
  if (size <= 0 || pixelsPerUnit <= 0) return rect.x;
  int raster = RasterSize(size, pixelsPerUnit);
  float unit = size / float(raster);
  float before = LineWidth(atlas, DecodeUtf8(utf8.substr(0, std::min(offset, utf8.size()))), raster) * unit;
  float whole = LineWidth(atlas, DecodeUtf8(utf8), raster) * unit;
  int column = int(alignment) % 3;
  float start = column == 0 ? rect.x : column == 1 ? rect.x + (rect.width - whole) / 2 : rect.x + rect.width - whole;
  return start + before;
}

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    auto byte = uint8_t(s[i]);
    int extra = byte < 0x80 ? 0 : (byte >> 5) == 6 ? 1 : (byte >> 4) == 14 ? 2 : (byte >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= s.size() + (extra == 0)) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    char32_t c = extra == 0 ? byte : byte & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto next = uint8_t(s[i + size_t(k)]);
      if ((next >> 6) != 2) ok = false;
      c = (c << 6) | (next & 0x3F);
    }
    if (!ok) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    out += c;
    i += size_t(extra) + 1;
  }
  return out;
}

std::vector<GlyphQuad> LayoutText(GlyphAtlas& atlas, std::string_view utf8, float size, float pixelsPerUnit,
                                  const Rect& rect, TextAlign alignment) {
  std::vector<GlyphQuad> quads;
  if (size <= 0 || pixelsPerUnit <= 0 || utf8.empty()) return quads;
  int raster = RasterSize(size, pixelsPerUnit);
  float unit = size / float(raster);  // rectangle units per raster pixel
  std::vector<Line> lines = WrapLines(atlas, DecodeUtf8(utf8), raster, rect.width / unit);
  LineMetrics metrics = atlas.Metrics(raster);

  int a = int(alignment);
  int column = a % 3;  // left, centre, right
  int row = a / 3;     // upper, middle, lower
  float blockHeight = metrics.lineHeight * float(lines.size() - 1) + metrics.ascender - metrics.descender;
  float top = rect.y + rect.height;  // in units
  float blockTop = row == 0   ? top
                   : row == 1 ? rect.y + (rect.height + blockHeight * unit) / 2
                              : rect.y + blockHeight * unit;
  for (size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    float baseline = blockTop - (metrics.ascender + metrics.lineHeight * float(l)) * unit;
    float x = column == 0 ? rect.x : column == 1 ? rect.x + (rect.width - line.width * unit) / 2
                                                 : rect.x + rect.width - line.width * unit;
    for (char32_t c : line.text) {
      const GlyphInfo& g = atlas.Glyph(c, raster);
      if (g.width > 0 && g.height > 0) {
        float left = x + float(g.bearingX) * unit;
        float glyphTop = baseline + float(g.bearingY) * unit;
        quads.push_back({{left, glyphTop - float(g.height) * unit, float(g.width) * unit, float(g.height) * unit},
                         g.u0, g.v0, g.u1, g.v1});
      }
      x += g.advance * unit;
    }
  }
  return quads;
}

}  // namespace orv

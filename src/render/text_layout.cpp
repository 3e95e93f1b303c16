/*
 * Turns UTF-8 text into lines and then into glyph rectangles placed inside a given rectangle. The
 * text is decoded, split at line breaks, wrapped piece by piece, resized and shortened if asked,
 * and only then aligned. Wrapping and measuring work in raster pixels of the atlas, and the factor
 * unit in Fitted brings the results back to the rectangle's units. FitText and LayoutText share
 * FitLines, so for the same arguments the lines reported are the lines drawn. TextWidth and CaretX
 * measure the text as one line at the given size, without wrapping or best fit.
 */
#include "render/text_layout.h"

#include <algorithm>
#include <cmath>

namespace orv {
namespace {

// Outside this range glyphs are scaled instead of rasterised at their size: 300 at one pixel per
// unit gives a raster of 256 and a unit of 300 / 256, about 1.17, so the text still comes out at
// 300.
constexpr int kMinRasterSize = 4;
constexpr int kMaxRasterSize = 256;
constexpr char32_t kEllipsis = U'\u2026';

struct Line {
  std::u32string text;
  // In raster pixels; it has to change together with the text, since wrapping and alignment read
  // it without measuring again.
  float width = 0;
};

float Advance(GlyphAtlas& atlas, char32_t c, int pixelSize) { return atlas.Glyph(c, pixelSize).advance; }

float LineWidth(GlyphAtlas& atlas, const std::u32string& text, int pixelSize) {
  float width = 0;
  for (char32_t c : text) width += Advance(atlas, c, pixelSize);
  return width;
}

int RasterSize(float size, float pixelsPerUnit) {
  return std::clamp(int(std::lround(size * pixelsPerUnit)), kMinRasterSize, kMaxRasterSize);
}

// Marks that close what comes before them; a line never starts with one.
bool Closing(char32_t c) {
  switch (c) {
    case U'.': case U',': case U':': case U';': case U'!': case U'?': case U')': case U']': case U'}':
    case U'%': case U'\u2019': case U'\u201D': case U'\u00BB': case U'\u2026': case U'\u3001': case U'\u3002':
      return true;
    default: return false;
  }
}

// A piece that moves to the next line whole: a word with the blanks before it, and any word of
// closing marks after it ("tour ?" stays together).
struct Piece {
  std::u32string blanks;
  std::u32string word;
};

// Blanks go with the word after them, so "go to ?" gives "go" and " to ?". A closing mark at the
// very start has no piece to join and becomes its own; blanks at the end make a piece with an
// empty word.
std::vector<Piece> Pieces(const std::u32string& paragraph) {
  std::vector<Piece> pieces;
  size_t i = 0;
  while (i < paragraph.size()) {
    Piece p;
    while (i < paragraph.size() && paragraph[i] == U' ') p.blanks += paragraph[i++];
    while (i < paragraph.size() && paragraph[i] != U' ') p.word += paragraph[i++];
    if (!pieces.empty() && !p.word.empty() && Closing(p.word.front())) {
      pieces.back().word += p.blanks + p.word;
      continue;
    }
    pieces.push_back(std::move(p));
  }
  return pieces;
}

struct Wrapped {
  std::vector<Line> lines;
  bool wordBroken = false;  // a word alone was wider than the line
};

// Greedy: each piece goes on the line if it fits, else starts the next one. Only a word wider
// than a whole line is broken, where the next character no longer fits (a closing mark stays
// on the line it closes). Blanks where a line breaks are dropped; those a paragraph starts
// with are kept.
void WrapParagraph(GlyphAtlas& atlas, const std::u32string& paragraph, int pixelSize, float maxWidth, Wrapped& out) {
  // An empty paragraph still gets its line, so a blank line in the text takes up height.
  out.lines.emplace_back();
  bool first = true;
  for (const Piece& piece : Pieces(paragraph)) {
    float blanks = LineWidth(atlas, piece.blanks, pixelSize);
    float word = LineWidth(atlas, piece.word, pixelSize);
    Line& line = out.lines.back();
    // With a width of 10 and characters 1 wide, "hello brave x" puts "hello" at 5; " brave" would
    // reach 11, so "brave" starts the next line without its blank, and " x" follows it to 7.
    bool fits = line.width + blanks + word <= maxWidth;
    if (first || (!line.text.empty() && fits)) {
      line.text += piece.blanks;
      line.width += blanks;
    } else if (!line.text.empty()) {
      out.lines.emplace_back();
    }
    first = false;
    // Fetched again because the emplace_back above may have moved the lines, which leaves the
    // earlier reference dangling.
    Line& into = out.lines.back();
    if (into.width + word <= maxWidth || (into.text.empty() && word <= maxWidth)) {
      into.text += piece.word;
      into.width += word;
      continue;
    }
    out.wordBroken = true;
    for (char32_t c : piece.word) {
      float a = Advance(atlas, c, pixelSize);
      Line& last = out.lines.back();
      // A line takes at least one character even if that is wider than the line, so no empty lines
      // arise here. A word of 23 characters 1 wide at width 10 becomes 10, 10 and 3, and the next
      // piece may continue after the 3.
      if (!last.text.empty() && last.width + a > maxWidth && !Closing(c)) out.lines.emplace_back();
      out.lines.back().text += c;
      out.lines.back().width += a;
    }
  }
}

// The result has at least one line, even for empty text, and "a\n" gives two. BlockHeight relies
// on this, as it subtracts one from an unsigned count.
Wrapped Wrap(GlyphAtlas& atlas, const std::u32string& text, int pixelSize, float maxWidth) {
  Wrapped out;
  size_t start = 0;
  while (true) {
    size_t end = text.find(U'\n', start);
    WrapParagraph(atlas, text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start), pixelSize,
                  maxWidth, out);
    if (end == std::u32string::npos) break;
    start = end + 1;
  }
  return out;
}

// From the top of the first line to the bottom of the last: the descender is subtracted, so a
// negative one adds height. Line height 20, ascender 15, descender -5 and 3 lines give 60.
float BlockHeight(const LineMetrics& m, size_t lines) {
  return m.lineHeight * float(lines - 1) + m.ascender - m.descender;
}

// Keeps the lines that fit the height (at least one); the last one kept ends in an ellipsis
// when some were dropped.
void Ellipsize(GlyphAtlas& atlas, Wrapped& w, int pixelSize, float maxWidth, float maxHeight) {
  LineMetrics m = atlas.Metrics(pixelSize);
  size_t keep = w.lines.size();
  while (keep > 1 && BlockHeight(m, keep) > maxHeight) --keep;
  if (keep == w.lines.size()) return;
  w.lines.resize(keep);
  Line& last = w.lines.back();
  float dots = Advance(atlas, kEllipsis, pixelSize);
  // Makes room for the dots and drops blanks before them: at width 10 with dots 2 wide, "hello
  // wor" at 9 loses its "r" and ends at exactly 10. A line emptied this way still gets its dots.
  while (!last.text.empty() && (last.width + dots > maxWidth || last.text.back() == U' ')) {
    last.width -= Advance(atlas, last.text.back(), pixelSize);
    last.text.pop_back();
  }
  last.text += kEllipsis;
  last.width += dots;
}

struct Fitted {
  Wrapped wrapped;
  int raster;
  float unit;  // rectangle units per raster pixel
  float size;
};

// The width is divided by unit because Wrap compares it with advances in raster pixels.
Fitted WrapAt(GlyphAtlas& atlas, const std::u32string& text, float size, float pixelsPerUnit, const Rect& rect) {
  int raster = RasterSize(size, pixelsPerUnit);
  float unit = size / float(raster);
  return {Wrap(atlas, text, raster, rect.width / unit), raster, unit, size};
}

bool Fits(GlyphAtlas& atlas, const Fitted& f, const Rect& rect) {
  return !f.wrapped.wordBroken && BlockHeight(atlas.Metrics(f.raster), f.wrapped.lines.size()) * f.unit <= rect.height;
}

// Best fit: the largest whole size from the maximum down that fits the rectangle without
// breaking a word, else the minimum.
Fitted FitLines(GlyphAtlas& atlas, const std::u32string& text, float size, float pixelsPerUnit, const Rect& rect,
                const TextFit& fit) {
  Fitted f = WrapAt(atlas, text, size, pixelsPerUnit, rect);
  if (fit.bestFit && fit.maxSize > 0) {
    // A minimum above the maximum is lowered to it, and sizes below 1 are not tried. The plain
    // font size plays no part in best fit.
    float lo = std::max(1.f, std::min(fit.minSize, fit.maxSize)), hi = fit.maxSize;
    f = WrapAt(atlas, text, hi, pixelsPerUnit, rect);
    if (!Fits(atlas, f, rect)) {
      Fitted best = WrapAt(atlas, text, lo, pixelsPerUnit, rect);
      // Fitting grows with a smaller size; halving the range finds the edge in a few steps.
      while (hi - lo > 0.5f) {
        // From 10 to 40 with an edge at 23, the tries are 25, 17.5, 21.25, 23.125, 22.19 and
        // 22.66; the last one that fits is kept, so the size can be fractional and lies within
        // half a unit of the edge.
        float mid = (lo + hi) / 2;
        Fitted tried = WrapAt(atlas, text, mid, pixelsPerUnit, rect);
        if (Fits(atlas, tried, rect)) {
          best = std::move(tried);
          lo = mid;
        } else {
          hi = mid;
        }
      }
      f = std::move(best);
    }
  }
  // Comes after best fit, so lines are dropped only if the text is still too tall at the size
  // chosen.
  if (fit.ellipsis) Ellipsize(atlas, f.wrapped, f.raster, rect.width / f.unit, rect.height / f.unit);
  return f;
}

}  // namespace

// Uses the same raster size as LayoutText, so that measured and drawn advances agree.
float TextWidth(GlyphAtlas& atlas, std::string_view utf8, float size, float pixelsPerUnit) {
  if (size <= 0 || pixelsPerUnit <= 0) return 0;
  int raster = RasterSize(size, pixelsPerUnit);
  return LineWidth(atlas, DecodeUtf8(utf8), raster) * size / float(raster);
}

TextLines FitText(GlyphAtlas& atlas, std::string_view utf8, float size, float pixelsPerUnit, const Rect& rect,
                  const TextFit& fit) {
  TextLines out{{}, size};
  if (size <= 0 || pixelsPerUnit <= 0) return out;
  Fitted f = FitLines(atlas, DecodeUtf8(utf8), size, pixelsPerUnit, rect, fit);
  for (Line& line : f.wrapped.lines) out.lines.push_back(std::move(line.text));
  out.size = f.size;
  return out;
}

// The offset counts bytes and is capped at the text's end. One inside a multi-byte character
// measures the cut-off bytes as U+FFFD. Centred text 80 wide in a rectangle at 100 and 200 wide
// starts at 160.
float CaretX(GlyphAtlas& atlas, std::string_view utf8, size_t offset, float size, float pixelsPerUnit, const Rect& rect,
             TextAlign alignment) {
  float before = TextWidth(atlas, utf8.substr(0, std::min(offset, utf8.size())), size, pixelsPerUnit);
  float whole = TextWidth(atlas, utf8, size, pixelsPerUnit);
  int column = int(alignment) % 3;
  float start = column == 0 ? rect.x : column == 1 ? rect.x + (rect.width - whole) / 2 : rect.x + rect.width - whole;
  return start + before;
}

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    auto byte = uint8_t(s[i]);
    // The lead byte's high bits tell how many bytes follow; -1 marks a byte that cannot start a
    // character.
    int extra = byte < 0x80 ? 0 : (byte >> 5) == 6 ? 1 : (byte >> 4) == 14 ? 2 : (byte >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= s.size() + (extra == 0)) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 further bytes. E2 82 AC
    // goes from 2 to 0x82 to 0x20AC, the euro sign.
    char32_t c = extra == 0 ? byte : byte & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto next = uint8_t(s[i + size_t(k)]);
      if ((next >> 6) != 2) ok = false;
      c = (c << 6) | (next & 0x3F);
    }
    if (!ok) {
      // Only the lead byte is given up, so a valid character right after it survives: C3 41 gives
      // U+FFFD and then "A".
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
                                  const Rect& rect, TextAlign alignment, const TextFit& fit) {
  std::vector<GlyphQuad> quads;
  if (size <= 0 || pixelsPerUnit <= 0 || utf8.empty()) return quads;
  Fitted f = FitLines(atlas, DecodeUtf8(utf8), size, pixelsPerUnit, rect, fit);
  const std::vector<Line>& lines = f.wrapped.lines;
  int raster = f.raster;
  float unit = f.unit;
  LineMetrics metrics = atlas.Metrics(raster);

  int a = int(alignment);
  int column = a % 3;  // left, centre, right
  int row = a / 3;     // upper, middle, lower
  float blockHeight = BlockHeight(metrics, lines.size());
  float top = rect.y + rect.height;  // in units
  // With y up, a block 40 high centred in a rectangle from 0 to 100 has its top at 70 and its
  // bottom at 30; one 120 high runs from 110 to -10.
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
      // A blank has no picture and gets no quad, but its advance below still moves the pen.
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

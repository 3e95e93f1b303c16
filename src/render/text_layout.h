// Places the glyphs of a label in its rectangle: UTF-8 text, explicit line breaks, word wrap at
// the rectangle's width (between words; see Text), best fit and ellipsis, the nine alignments. Text taller than its rectangle overflows it
// evenly around the alignment point rather than being cut.
#pragma once

#include <string_view>
#include <vector>

#include "platform/ui.h"
#include "render/glyph_atlas.h"

namespace orv {

struct GlyphQuad {
  Rect rect;                         // in the rectangle's units, y up
  float u0, v0, u1, v1;              // atlas coordinates; v0 at the top of `rect`
};

// Best fit and ellipsis (see Text); sizes in the rectangle's units.
struct TextFit {
  bool bestFit = false;
  float minSize = 0, maxSize = 0;
  bool ellipsis = false;
};

// `size` is the font size in the rectangle's units; `pixelsPerUnit` how many raster pixels one
// unit spans on the target (1 for screen pixels), so glyphs are rasterised sharp.
std::vector<GlyphQuad> LayoutText(GlyphAtlas& atlas, std::string_view utf8, float size, float pixelsPerUnit,
                                  const Rect& rect, TextAlign alignment, const TextFit& fit = {});

// The lines the text is drawn in, and the size it is drawn at.
struct TextLines {
  std::vector<std::u32string> lines;
  float size = 0;
};
TextLines FitText(GlyphAtlas& atlas, std::string_view utf8, float size, float pixelsPerUnit, const Rect& rect,
                  const TextFit& fit = {});
float TextWidth(GlyphAtlas& atlas, std::string_view utf8, float size, float pixelsPerUnit);

// Where a caret before byte `offset` of a one-line text stands, as an x in the rectangle's units.
float CaretX(GlyphAtlas& atlas, std::string_view utf8, size_t offset, float size, float pixelsPerUnit, const Rect& rect,
             TextAlign alignment);

// Code points of UTF-8 text; a malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace orv

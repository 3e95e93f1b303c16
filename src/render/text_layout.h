// Places the glyphs of a label in its rectangle: UTF-8 text, explicit line breaks, word wrap at
// the rectangle's width, the nine alignments. Text taller than its rectangle overflows it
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

// `size` is the font size in the rectangle's units; `pixelsPerUnit` how many raster pixels one
// unit spans on the target (1 for screen pixels), so glyphs are rasterised sharp.
std::vector<GlyphQuad> LayoutText(GlyphAtlas& atlas, std::string_view utf8, float size, float pixelsPerUnit,
                                  const Rect& rect, TextAlign alignment);

// Where a caret before byte `offset` of a one-line text stands, as an x in the rectangle's units.
float CaretX(GlyphAtlas& atlas, std::string_view utf8, size_t offset, float size, float pixelsPerUnit, const Rect& rect,
             TextAlign alignment);

// Code points of UTF-8 text; a malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace orv

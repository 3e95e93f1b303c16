/*
 * Rasterises glyphs on demand and packs them left to right in rows, with a one-pixel gap so that
 * filtering does not mix neighbours. A lookup goes to the map first; a miss renders through the
 * one shared FreeType face, copies the bitmap at the pen and records its place. Each change marks
 * the pixels dirty for the next upload, and a full atlas is wiped, which makes all coordinates
 * handed out before it stale.
 */
#include "render/glyph_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <utility>

namespace orv {

struct GlyphAtlas::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int pixelSize = 0;
  // The face goes before the library that owns it. Either may still be null when Open fails
  // halfway.
  ~Face() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  void SetSize(int size) {
    if (size == pixelSize) return;
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    pixelSize = size;
  }
};

GlyphAtlas::~GlyphAtlas() = default;

std::unique_ptr<GlyphAtlas> GlyphAtlas::Open(const std::string& fontPath, std::string* error) {
  std::unique_ptr<GlyphAtlas> atlas(new GlyphAtlas);
  atlas->face_ = std::make_unique<Face>();
  if (FT_Init_FreeType(&atlas->face_->library) != 0) {
    *error = "Render: FreeType does not start";
    return nullptr;
  }
  if (FT_New_Face(atlas->face_->library, fontPath.c_str(), 0, &atlas->face_->face) != 0) {
    *error = "Render: cannot open the font " + fontPath;
    return nullptr;
  }
  atlas->pixels_.assign(size_t(kSize) * kSize, 0);
  return atlas;
}

void GlyphAtlas::Reset() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  glyphs_.clear();
  penX_ = penY_ = 1;
  rowHeight_ = 0;
  dirty_ = true;
  ++generation_;
}

LineMetrics GlyphAtlas::Metrics(int pixelSize) {
  face_->SetSize(pixelSize);
  // FreeType gives these in 1/64 pixel: 832 is 13 pixels.
  const FT_Size_Metrics& m = face_->face->size->metrics;
  return {float(m.ascender) / 64.f, float(m.descender) / 64.f, float(m.height) / 64.f};
}

const GlyphInfo& GlyphAtlas::Glyph(char32_t codePoint, int pixelSize) {
  auto key = std::make_pair(codePoint, pixelSize);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  face_->SetSize(pixelSize);
  FT_Face face = face_->face;
  GlyphInfo info;
  // A glyph that fails to load is stored too, with no size and no advance, so it is not tried
  // again until a reset.
  if (FT_Load_Char(face, FT_ULong(codePoint), FT_LOAD_RENDER) == 0) {
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    info.width = int(bitmap.width);
    info.height = int(bitmap.rows);
    info.bearingX = face->glyph->bitmap_left;
    info.bearingY = face->glyph->bitmap_top;
    info.advance = float(face->glyph->advance.x) / 64.f;
    // A bitmap too large for even an empty atlas keeps its advance but draws nothing. This also
    // guarantees that the retry after Reset() fits, so the recursion goes one level deep.
    if (info.width + 2 > kSize || info.height + 2 > kSize) info.width = info.height = 0;
    // At penX_ 2040 a glyph 10 wide would need 2051 columns of 2048, so it opens a new row below
    // the tallest glyph of this one.
    if (penX_ + info.width + 1 > kSize) {
      penX_ = 1;
      penY_ += rowHeight_ + 1;
      rowHeight_ = 0;
    }
    if (penY_ + info.height + 1 > kSize) {
      Reset();
      return Glyph(codePoint, pixelSize);
    }
    for (int row = 0; row < info.height; ++row)
      std::copy_n(bitmap.buffer + ptrdiff_t(row) * bitmap.pitch, info.width,
                  pixels_.begin() + ptrdiff_t(penY_ + row) * kSize + penX_);
    info.u0 = float(penX_) / kSize;
    info.v0 = float(penY_) / kSize;
    info.u1 = float(penX_ + info.width) / kSize;
    info.v1 = float(penY_ + info.height) / kSize;
    penX_ += info.width + 1;
    rowHeight_ = std::max(rowHeight_, info.height);
    dirty_ = true;
  }
  return glyphs_.emplace(key, info).first->second;
}

}  // namespace orv

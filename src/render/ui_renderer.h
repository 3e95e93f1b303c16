// Draws the interface's quads with GL: one shader for colour, textures and glyph coverage,
// consecutive quads with the same texture in one call (plain rectangles and text both come from
// the glyph atlas), straight alpha blending, no depth.
// Needs a current context for every call.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "render/gl_program.h"
#include "render/glyph_atlas.h"
#include "render/texture_cache.h"
#include "render/ui_draw_list.h"

namespace orv {

class UiRenderer {
 public:
  static std::unique_ptr<UiRenderer> Create(GlyphAtlas& atlas, TextureCache& textures, std::string* error);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // `mvp` maps the canvas's space to clip space; depth testing is left as the caller set it.
  // Returns the number of draw calls made.
  int Draw(const std::vector<UiQuad>& quads, const Mat4& mvp);

 private:
  UiRenderer(GlyphAtlas& atlas, TextureCache& textures) : atlas_(atlas), textures_(textures) {}
  void SyncAtlas();

  GlyphAtlas& atlas_;
  TextureCache& textures_;
  std::unique_ptr<GlProgram> program_;
  GLint mvp_ = -1, mode_ = -1;
  GLuint vao_ = 0, vbo_ = 0, atlasTexture_ = 0, sampler_ = 0;
  struct Run {
    GLuint texture;
    bool coverage;  // from the glyph atlas
    size_t quads;
  };
  std::vector<float> vertices_;
  std::vector<Run> runs_;
};

}  // namespace orv

// Draws the interface's quads with GL: plain rectangles with a colour-only shader, pictures and
// glyph coverage (from the glyph atlas) with a sampling one, a run of quads of the same kind and
// texture in one call (ui_runs.h), straight alpha blending, no depth.
// Needs a current context for every call.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "render/gl_program.h"
#include "render/glyph_atlas.h"
#include "render/texture_cache.h"
#include "render/ui_draw_list.h"
#include "render/ui_runs.h"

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
  std::unique_ptr<GlProgram> sampled_, plain_;
  GLint sampledMvp_ = -1, plainMvp_ = -1, mode_ = -1;
  GLuint vao_ = 0, vbo_ = 0, atlasTexture_ = 0, sampler_ = 0;
  UiRuns runs_;
  std::vector<size_t> filled_;  // per run, while filling: the next quad's place in `vertices_`
  std::vector<float> vertices_;
};

}  // namespace orv

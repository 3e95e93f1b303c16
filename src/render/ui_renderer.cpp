#include "render/ui_renderer.h"

namespace orv {
namespace {

constexpr int kFloatsPerVertex = 8;  // x y u v r g b a

constexpr std::string_view kVertex = R"(
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform mat4 mvp;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = uv;
  vColor = color;
  gl_Position = mvp * vec4(position, 0.0, 1.0);
}
)";

// mode 0: texture times colour; mode 1: glyph coverage in the red channel times colour.
constexpr std::string_view kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D image;
uniform int mode;
out vec4 fragColor;
void main() {
  vec4 t = texture(image, vUv);
  fragColor = mode == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

}  // namespace

std::unique_ptr<UiRenderer> UiRenderer::Create(GlyphAtlas& atlas, TextureCache& textures, std::string* error) {
  std::unique_ptr<UiRenderer> r(new UiRenderer(atlas, textures));
  r->program_ = GlProgram::Build(kVertex, kFragment, error);
  if (!r->program_) return nullptr;
  r->mvp_ = r->program_->Uniform("mvp");
  r->mode_ = r->program_->Uniform("mode");
  glGenVertexArrays(1, &r->vao_);
  glGenBuffers(1, &r->vbo_);
  glBindVertexArray(r->vao_);
  glBindBuffer(GL_ARRAY_BUFFER, r->vbo_);
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);

  glGenTextures(1, &r->atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, r->atlasTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kSize, GlyphAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

  // Interface pictures are not tiled: clamping keeps the far edge from bleeding in.
  glGenSamplers(1, &r->sampler_);
  glSamplerParameteri(r->sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glSamplerParameteri(r->sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(r->sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(r->sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return r;
}

UiRenderer::~UiRenderer() {
  glDeleteSamplers(1, &sampler_);
  glDeleteTextures(1, &atlasTexture_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

void UiRenderer::SyncAtlas() {
  if (!atlas_.TakeDirty()) return;
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GlyphAtlas::kSize, GlyphAtlas::kSize, GL_RED, GL_UNSIGNED_BYTE,
                  atlas_.Pixels().data());
}

int UiRenderer::Draw(const std::vector<UiQuad>& quads, const Mat4& mvp) {
  if (quads.empty()) return 0;
  SyncAtlas();
  program_->Use();
  glUniformMatrix4fv(mvp_, 1, GL_FALSE, mvp.Data());
  glUniform1i(program_->Uniform("image"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, sampler_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  // Plain rectangles read the atlas's white texel, so they share calls with text.
  runs_.clear();
  vertices_.clear();
  const float white = GlyphAtlas::WhiteTexel();
  for (const UiQuad& q : quads) {
    bool plain = !q.glyph && !q.texture;
    bool fromAtlas = q.glyph || plain;
    GLuint texture = fromAtlas ? atlasTexture_ : textures_.Get(q.texture);
    if (runs_.empty() || runs_.back().texture != texture) runs_.push_back({texture, fromAtlas, 0});
    ++runs_.back().quads;
    Vec2 uvMin = plain ? Vec2{white, white} : q.uvMin;
    Vec2 uvMax = plain ? Vec2{white, white} : q.uvMax;
    const float corners[6][4] = {{q.min.x, q.min.y, uvMin.x, uvMin.y}, {q.max.x, q.min.y, uvMax.x, uvMin.y},
                                 {q.max.x, q.max.y, uvMax.x, uvMax.y}, {q.min.x, q.min.y, uvMin.x, uvMin.y},
                                 {q.max.x, q.max.y, uvMax.x, uvMax.y}, {q.min.x, q.max.y, uvMin.x, uvMax.y}};
    for (auto& c : corners) vertices_.insert(vertices_.end(), {c[0], c[1], c[2], c[3], q.color.r, q.color.g, q.color.b, q.color.a});
  }
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(float)), vertices_.data(), GL_STREAM_DRAW);

  GLint first = 0;
  for (const Run& run : runs_) {
    glBindTexture(GL_TEXTURE_2D, run.texture);
    glUniform1i(mode_, run.coverage ? 1 : 0);
    glDrawArrays(GL_TRIANGLES, first, GLsizei(run.quads * 6));
    first += GLint(run.quads * 6);
  }
  glBindVertexArray(0);
  glBindSampler(0, 0);
  return int(runs_.size());
}

}  // namespace orv

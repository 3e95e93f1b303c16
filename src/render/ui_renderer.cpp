/*
 * Draws a list of quads in as few calls as its grouping into runs allows, using one program for
 * plain colours and another for textures and glyphs. Draw() brings the atlas texture up to date,
 * writes the vertices of all runs into one buffer, and then issues one call per run, switching
 * program, texture and mode between them. The glyphs must be in the atlas before Draw() is called,
 * since it uploads the atlas as it finds it.
 */
#include "render/ui_renderer.h"

#include <string>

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

// SAMPLED, mode 0: texture times colour; mode 1: glyph coverage in the red channel times colour.
// Without SAMPLED a plain colour: most of the interface's area is plain rectangles, and a texture
// read for each of their pixels was most of the interface's drawing time on the software rasteriser.
constexpr std::string_view kFragment = R"(
in vec2 vUv;
in vec4 vColor;
#ifdef SAMPLED
uniform sampler2D image;
uniform int mode;
#endif
out vec4 fragColor;
void main() {
#ifdef SAMPLED
  vec4 t = texture(image, vUv);
  fragColor = mode == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
#else
  fragColor = vColor;
#endif
}
)";

}  // namespace

std::unique_ptr<UiRenderer> UiRenderer::Create(GlyphAtlas& atlas, TextureCache& textures, std::string* error) {
  std::unique_ptr<UiRenderer> r(new UiRenderer(atlas, textures));
  // Both programs come from the same source; the define in front turns on the texture reads in
  // this one.
  r->sampled_ = GlProgram::Build(kVertex, "#define SAMPLED\n" + std::string(kFragment), error);
  r->plain_ = GlProgram::Build(kVertex, kFragment, error);
  if (!r->sampled_ || !r->plain_) return nullptr;
  r->sampledMvp_ = r->sampled_->Uniform("mvp");
  r->plainMvp_ = r->plain_->Uniform("mvp");
  r->mode_ = r->sampled_->Uniform("mode");
  // glUniform1i acts on the program in use, so this must come first. The sampler then stays on
  // texture unit 0, which Draw() makes active.
  r->sampled_->Use();
  glUniform1i(r->sampled_->Uniform("image"), 0);
  glGenVertexArrays(1, &r->vao_);
  glGenBuffers(1, &r->vbo_);
  glBindVertexArray(r->vao_);
  // glVertexAttribPointer records the buffer bound at that moment in the vertex array, so the
  // buffer has to be bound before the pointers are set. Position, uv and colour start at bytes 0,
  // 8 and 16 of each 32-byte vertex.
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
  // Only storage is reserved here; SyncAtlas() fills it.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kSize, GlyphAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  // The sampler below filters between mipmap levels, and this texture has only one. Without the
  // limit it would count as incomplete and its glyphs would not be sampled.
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
  // The atlas has one byte per pixel and its rows follow each other without padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GlyphAtlas::kSize, GlyphAtlas::kSize, GL_RED, GL_UNSIGNED_BYTE,
                  atlas_.Pixels().data());
}

int UiRenderer::Draw(const std::vector<UiQuad>& quads, const Mat4& mvp) {
  // Returns before any GL state is touched.
  if (quads.empty()) return 0;
  SyncAtlas();
  glActiveTexture(GL_TEXTURE0);
  // While bound, the sampler overrides the filtering and wrapping set on the textures themselves;
  // it is unbound at the end so that other drawing gets those back.
  glBindSampler(0, sampler_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnable(GL_BLEND);
  // Alpha is added with factor one so that the target's own alpha stays right: 0.5 drawn over an
  // empty target leaves 0.5, where the colour's factors would leave 0.25.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  runs_.Group(quads);
  const std::vector<UiRun>& runs = runs_.Runs();
  // Each run's vertices together, runs in drawing order.
  constexpr size_t kFloatsPerQuad = 6 * kFloatsPerVertex;
  filled_.assign(runs.size(), 0);
  // Gives each run its first quad slot as the sum of the quads before it: runs of 3, 2 and 4 quads
  // start at 0, 3 and 5.
  for (size_t r = 0, start = 0; r < runs.size(); start += runs[r].quads, ++r) filled_[r] = start;
  vertices_.resize(quads.size() * kFloatsPerQuad);
  for (size_t i = 0; i < quads.size(); ++i) {
    const UiQuad& q = quads[i];
    // Two triangles along the diagonal from min to max, with those two corners repeated because no
    // index buffer is used.
    const float corners[6][4] = {{q.min.x, q.min.y, q.uvMin.x, q.uvMin.y}, {q.max.x, q.min.y, q.uvMax.x, q.uvMin.y},
                                 {q.max.x, q.max.y, q.uvMax.x, q.uvMax.y}, {q.min.x, q.min.y, q.uvMin.x, q.uvMin.y},
                                 {q.max.x, q.max.y, q.uvMax.x, q.uvMax.y}, {q.min.x, q.max.y, q.uvMin.x, q.uvMax.y}};
    // The slot moves on after each quad, so the quads of a run end up side by side in their
    // original order even if others lay between them. Slot 3 starts at float 144, 48 floats to a
    // quad.
    float* out = vertices_.data() + filled_[runs_.RunOf(i)]++ * kFloatsPerQuad;
    for (auto& c : corners)
      for (float f : {c[0], c[1], c[2], c[3], q.color.r, q.color.g, q.color.b, q.color.a}) *out++ = f;
  }
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(float)), vertices_.data(), GL_STREAM_DRAW);

  // Each program takes this call's matrix the first time it is used in it.
  bool sampledReady = false, plainReady = false;
  GLint first = 0;
  for (const UiRun& run : runs) {
    bool plain = run.kind == QuadKind::kPlain;
    (plain ? plain_ : sampled_)->Use();
    bool& ready = plain ? plainReady : sampledReady;
    if (!ready) glUniformMatrix4fv(plain ? plainMvp_ : sampledMvp_, 1, GL_FALSE, mvp.Data());
    ready = true;
    if (!plain) {
      bool glyph = run.kind == QuadKind::kGlyph;
      // One texture serves the whole run, so its first quad can speak for all. Get() may upload
      // and bind along the way, but it runs before this bind takes effect.
      glBindTexture(GL_TEXTURE_2D, glyph ? atlasTexture_ : textures_.Get(quads[run.firstQuad].texture));
      glUniform1i(mode_, glyph ? 1 : 0);
    }
    glDrawArrays(GL_TRIANGLES, first, GLsizei(run.quads * 6));
    // Counts vertices, six to a quad, and stays in step with the slots only because runs are drawn
    // in the order they were laid out.
    first += GLint(run.quads * 6);
  }
  glBindVertexArray(0);
  glBindSampler(0, 0);
  return int(runs.size());
}

}  // namespace orv

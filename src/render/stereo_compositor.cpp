#include "render/stereo_compositor.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace orv {
namespace {

// Cells along each side of the grid. The indices from Create and the vertices from Rebuild must
// both use it: 32 cells make 33 * 33 = 1089 vertices and 6144 indices.
constexpr int kCells = 32;

// Both eyes' meshes in one draw: positions are already in landscape clip space, turned here to
// the screen's orientation; each vertex reads its own eye's half of the side-by-side image.
constexpr std::string_view kVertex = R"(
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 red;
layout(location = 2) in vec2 green;
layout(location = 3) in vec2 blue;
layout(location = 4) in float side;
uniform int turn;
out vec2 vRed;
out vec2 vGreen;
out vec2 vBlue;
flat out float vSide;
void main() {
  vec2 p = position;
  if (turn == 1) p = vec2(-p.y, p.x);
  vRed = red;
  vGreen = green;
  vBlue = blue;
  vSide = side;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// A channel read outside its eye's square is black, so one eye never shows the other's edge.
constexpr std::string_view kFragment = R"(
in vec2 vRed;
in vec2 vGreen;
in vec2 vBlue;
flat in float vSide;
uniform sampler2D eyes;
out vec4 fragColor;
float inside(vec2 uv) { return all(greaterThanEqual(uv, vec2(0.0))) && all(lessThanEqual(uv, vec2(1.0))) ? 1.0 : 0.0; }
vec4 read(vec2 uv) { return texture(eyes, vec2((uv.x + vSide) * 0.5, uv.y)) * inside(uv); }
void main() { fragColor = vec4(read(vRed).r, read(vGreen).g, read(vBlue).b, 1.0); }
)";

// A vertex of the composed mesh: the distortion vertex placed on its eye, and which half it reads.
struct PlacedVertex {
  float x, y;
  std::array<float, 2> red, green, blue;
  float side;
};

bool SameLayout(const ViewerProfile& a, const ViewerProfile& b) {
  return a.k1 == b.k1 && a.k2 == b.k2 && a.redScale == b.redScale && a.blueScale == b.blueScale &&
         a.interLensMm == b.interLensMm && a.screenToLensMm == b.screenToLensMm &&
         a.lensHalfFieldDegrees == b.lensHalfFieldDegrees && a.screenWidthMm == b.screenWidthMm;
}

}  // namespace

// Gives each eye a square centred on its lens. With a 120 mm screen, lenses 64 mm apart and a
// reach of 40 mm, the radius is min(40, 32, 28) = 28 mm. On 2400x1080 that is 20 pixels per mm and
// 1120 pixels, cut to the height of 1080; the centres are 560 and 1840, so the squares start at x
// 20 and 1300.
std::array<EyeViewport, 2> EyeViewports(const ViewerProfile& profile, int landscapeWidth, int landscapeHeight) {
  float pixelsPerMm = float(landscapeWidth) / std::max(profile.screenWidthMm, 1.f);
  float half = profile.interLensMm / 2;
  // The lens shows as far as its field reaches on the screen, but an eye never crosses into the
  // other's half or off the screen's edge.
  float reach = profile.screenToLensMm * std::tan(profile.lensHalfFieldDegrees * 3.14159265f / 180);
  float outer = profile.screenWidthMm / 2 - half;
  float radiusMm = std::min({reach, half, outer});
  // At least one pixel, even when the profile leaves no room between lens and edge.
  int side = std::max(1, std::min(int(2 * radiusMm * pixelsPerMm), landscapeHeight));
  std::array<EyeViewport, 2> eyes;
  for (int i = 0; i < 2; ++i) {
    float centre = float(landscapeWidth) / 2 + (i == 0 ? -half : half) * pixelsPerMm;
    eyes[size_t(i)] = {int(std::lround(centre - float(side) / 2)), (landscapeHeight - side) / 2, side, side};
  }
  return eyes;
}

// The vertices run row by row with the column fastest, the order Create's indices assume. `cells`
// is a divisor and must be at least 1.
std::vector<DistortionVertex> DistortionMesh(const ViewerProfile& profile, int cells) {
  std::vector<DistortionVertex> mesh;
  mesh.reserve(size_t(cells + 1) * size_t(cells + 1));
  for (int row = 0; row <= cells; ++row)
    for (int col = 0; col <= cells; ++col) {
      float x = float(col) / float(cells), y = float(row) / float(cells);
      float cx = x * 2 - 1, cy = y * 2 - 1;
      float r2 = cx * cx + cy * cy;
      // Grows with the distance from the centre, which itself stays at 0.5. With k1 = 0.2 and k2 =
      // 0, the middle of the right edge has r2 = 1 and f = 1.2 and reads green at 1.1; a corner
      // has r2 = 2 and f = 1.4 and reads at 1.2. Both are outside the picture and come out black.
      float f = 1 + profile.k1 * r2 + profile.k2 * r2 * r2;
      auto at = [&](float scale) { return std::array<float, 2>{cx * f * scale * 0.5f + 0.5f, cy * f * scale * 0.5f + 0.5f}; };
      mesh.push_back({x, y, at(profile.redScale), at(1), at(profile.blueScale)});
    }
  return mesh;
}

std::unique_ptr<StereoCompositor> StereoCompositor::Create(std::string* error) {
  std::unique_ptr<StereoCompositor> c(new StereoCompositor);
  c->program_ = GlProgram::Build(kVertex, kFragment, error);
  if (!c->program_) return nullptr;
  c->turn_ = c->program_->Uniform("turn");
  c->program_->Use();
  glUniform1i(c->program_->Uniform("eyes"), 0);
  glGenVertexArrays(1, &c->vao_);
  glGenBuffers(1, &c->vbo_);
  glGenBuffers(1, &c->ibo_);
  glBindVertexArray(c->vao_);
  glBindBuffer(GL_ARRAY_BUFFER, c->vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, c->ibo_);
  const GLsizei stride = sizeof(PlacedVertex);
  for (GLuint a = 0; a < 4; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(size_t(a) * 2 * sizeof(float)));
  }
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PlacedVertex, side)));
  glBindVertexArray(0);
  return c;
}

StereoCompositor::~StereoCompositor() {
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteVertexArrays(1, &vao_);
}

void StereoCompositor::Rebuild(const ViewerProfile& profile, int landscapeWidth, int landscapeHeight) {
  if (hasMesh_ && SameLayout(built_, profile) && builtWidth_ == landscapeWidth && builtHeight_ == landscapeHeight)
    return;
  const std::vector<DistortionVertex> mesh = DistortionMesh(profile, kCells);
  const auto viewports = EyeViewports(profile, landscapeWidth, landscapeHeight);
  std::vector<PlacedVertex> placed;
  placed.reserve(2 * mesh.size());
  for (size_t eye = 0; eye < 2; ++eye) {
    const EyeViewport& v = viewports[eye];
    float x = float(v.x) / float(landscapeWidth) * 2 - 1, y = float(v.y) / float(landscapeHeight) * 2 - 1;
    float w = float(v.width) / float(landscapeWidth) * 2, h = float(v.height) / float(landscapeHeight) * 2;
    for (const DistortionVertex& d : mesh)
      placed.push_back({x + d.x * w, y + d.y * h, d.red, d.green, d.blue, float(eye)});
  }
  glBindVertexArray(vao_);  // the index buffer is the vertex array's
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(placed.size() * sizeof(PlacedVertex)), placed.data(), GL_STATIC_DRAW);
  // Both eyes' grids, the second eye's vertices after the first's. A cell that reads nothing of its
  // eye's image is left out (the clear has made it black): within a triangle the reads are blends
  // of its corners', so a cell whose corners' reads all lie beyond one edge reads nothing.
  std::vector<uint32_t> indices;
  const auto perEye = uint32_t(mesh.size());
  auto readsSomething = [&](std::initializer_list<uint32_t> corners) {
    for (int axis = 0; axis < 2; ++axis) {
      bool allBelow = true, allAbove = true;
      for (uint32_t i : corners)
        for (const auto& uv : {placed[i].red, placed[i].green, placed[i].blue}) {
          allBelow = allBelow && uv[size_t(axis)] < 0;
          allAbove = allAbove && uv[size_t(axis)] > 1;
        }
      if (allBelow || allAbove) return false;
    }
    return true;
  };
  for (uint32_t eye = 0; eye < 2; ++eye)
    for (int row = 0; row < kCells; ++row)
      for (int col = 0; col < kCells; ++col) {
        auto a = eye * perEye + uint32_t(row * (kCells + 1) + col), b = a + 1, d = a + uint32_t(kCells + 1), e = d + 1;
        if (readsSomething({a, b, d, e})) indices.insert(indices.end(), {a, b, e, a, e, d});
      }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
  indexCount_ = GLsizei(indices.size());
  built_ = profile;
  builtWidth_ = landscapeWidth;
  builtHeight_ = landscapeHeight;
  hasMesh_ = true;
}

void StereoCompositor::Compose(GLuint eyes, int width, int height, const ViewerProfile& profile) {
  bool portrait = height > width;
  Rebuild(profile, portrait ? height : width, portrait ? width : height);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  program_->Use();
  glUniform1i(turn_, portrait ? 1 : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, eyes);
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
}

}  // namespace orv

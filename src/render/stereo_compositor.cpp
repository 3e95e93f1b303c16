/*
 * Joins two eye pictures into one screen image, bending each the opposite way to its lens.
 * EyeViewports decides where each eye lies and how large its picture is; the scene renderer calls
 * it to size its targets and Compose calls it again to place them, so both must pass the same
 * landscape size. DistortionMesh gives a grid whose positions are regular and whose texture
 * coordinates are displaced. Its vertices are rebuilt when the lens values change, while the
 * indices are made once in Create.
 */
#include "render/stereo_compositor.h"

#include <algorithm>
#include <cmath>

namespace orv {
namespace {

// Cells along each side of the grid. The indices from Create and the vertices from Rebuild must
// both use it: 32 cells make 33 * 33 = 1089 vertices and 6144 indices.
constexpr int kCells = 32;

// The eye's viewport rectangle in landscape clip space (x, y, width, height), then turned to
// the screen's orientation.
constexpr std::string_view kVertex = R"(
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 red;
layout(location = 2) in vec2 green;
layout(location = 3) in vec2 blue;
uniform vec4 rect;
uniform int turn;
out vec2 vRed;
out vec2 vGreen;
out vec2 vBlue;
void main() {
  vec2 p = rect.xy + position * rect.zw;
  if (turn == 1) p = vec2(-p.y, p.x);
  vRed = red;
  vGreen = green;
  vBlue = blue;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Red, green and blue are each read at their own place, because a lens bends them by different
// amounts. Coordinates outside the picture give black, where clamping would smear its edge pixels
// outwards.
constexpr std::string_view kFragment = R"(
in vec2 vRed;
in vec2 vGreen;
in vec2 vBlue;
uniform sampler2D eye;
out vec4 fragColor;
float inside(vec2 uv) { return all(greaterThanEqual(uv, vec2(0.0))) && all(lessThanEqual(uv, vec2(1.0))) ? 1.0 : 0.0; }
void main() {
  fragColor = vec4(texture(eye, vRed).r * inside(vRed), texture(eye, vGreen).g * inside(vGreen),
                   texture(eye, vBlue).b * inside(vBlue), 1.0);
}
)";

// Compares just the values DistortionMesh reads; a further one used there must be added here, or
// the old mesh stays. The screen and lens distances are left out because Compose works out the
// rectangles on each call.
bool SameProfile(const ViewerProfile& a, const ViewerProfile& b) {
  return a.k1 == b.k1 && a.k2 == b.k2 && a.redScale == b.redScale && a.blueScale == b.blueScale;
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
  c->rect_ = c->program_->Uniform("rect");
  c->turn_ = c->program_->Uniform("turn");
  glGenVertexArrays(1, &c->vao_);
  glGenBuffers(1, &c->vbo_);
  glGenBuffers(1, &c->ibo_);
  glBindVertexArray(c->vao_);
  glBindBuffer(GL_ARRAY_BUFFER, c->vbo_);
  // The vertex array records this binding and the attribute pointers below, so Compose binds the
  // array alone. Rebuild refills the same vertex buffer, which keeps the pointers valid.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, c->ibo_);
  const GLsizei stride = sizeof(DistortionVertex);
  for (GLuint a = 0; a < 4; ++a) {
    glEnableVertexAttribArray(a);
    // Takes DistortionVertex as four pairs of floats without gaps, at bytes 0, 8, 16 and 24:
    // position, red, green, blue. Its fields must keep that order.
    glVertexAttribPointer(a, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(size_t(a) * 2 * sizeof(float)));
  }
  std::vector<uint32_t> indices;
  for (int row = 0; row < kCells; ++row)
    for (int col = 0; col < kCells; ++col) {
      // The cell's corners: the first cell has a = 0, b = 1, d = 33 and e = 34, giving the
      // triangles 0, 1, 34 and 0, 34, 33.
      auto a = uint32_t(row * (kCells + 1) + col), b = a + 1, d = a + uint32_t(kCells + 1), e = d + 1;
      indices.insert(indices.end(), {a, b, e, a, e, d});
    }
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
  c->indexCount_ = GLsizei(indices.size());
  glBindVertexArray(0);
  return c;
}

StereoCompositor::~StereoCompositor() {
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteVertexArrays(1, &vao_);
}

void StereoCompositor::Rebuild(const ViewerProfile& profile) {
  if (hasMesh_ && SameProfile(built_, profile)) return;
  std::vector<DistortionVertex> mesh = DistortionMesh(profile, kCells);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.size() * sizeof(DistortionVertex)), mesh.data(), GL_STATIC_DRAW);
  built_ = profile;
  hasMesh_ = true;
}

// Draws into whichever framebuffer the caller has bound, and clears all of it, so the area around
// the eyes is black.
void StereoCompositor::Compose(std::array<GLuint, 2> eyes, int width, int height, const ViewerProfile& profile) {
  Rebuild(profile);
  bool portrait = height > width;
  int landscapeWidth = portrait ? height : width, landscapeHeight = portrait ? width : height;
  auto viewports = EyeViewports(profile, landscapeWidth, landscapeHeight);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  program_->Use();
  glUniform1i(program_->Uniform("eye"), 0);
  // The shader's quarter turn maps (x, y) to (-y, x), so the right end of the landscape layout
  // lands at the top of a portrait screen.
  glUniform1i(turn_, portrait ? 1 : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  for (size_t i = 0; i < 2; ++i) {
    const EyeViewport& v = viewports[i];
    // From pixels to clip space, in landscape measures because the turn comes after: x 20 and
    // width 1080 of 2400 become -0.983 and 0.9.
    glUniform4f(rect_, float(v.x) / float(landscapeWidth) * 2 - 1, float(v.y) / float(landscapeHeight) * 2 - 1,
                float(v.width) / float(landscapeWidth) * 2, float(v.height) / float(landscapeHeight) * 2);
    glBindTexture(GL_TEXTURE_2D, eyes[i]);
    glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
  }
  glBindVertexArray(0);
}

}  // namespace orv

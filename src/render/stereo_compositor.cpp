#include "render/stereo_compositor.h"

namespace orv {
namespace {

// A triangle covering the viewport, made from the vertex index alone.
constexpr std::string_view kVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Kept in step with UndistortedSource.
constexpr std::string_view kFragment = R"(
in vec2 vUv;
uniform sampler2D eye;
uniform vec2 k;
out vec4 fragColor;
void main() {
  vec2 c = vUv * 2.0 - 1.0;
  float r2 = dot(c, c);
  vec2 source = c * (1.0 + k.x * r2 + k.y * r2 * r2) * 0.5 + 0.5;
  if (any(lessThan(source, vec2(0.0))) || any(greaterThan(source, vec2(1.0)))) {
    fragColor = vec4(0.0, 0.0, 0.0, 1.0);
  } else {
    fragColor = vec4(texture(eye, source).rgb, 1.0);
  }
}
)";

}  // namespace

EyePoint UndistortedSource(EyePoint output, LensDistortion lens) {
  float cx = output.x * 2 - 1, cy = output.y * 2 - 1;
  float r2 = cx * cx + cy * cy;
  float f = 1 + lens.k1 * r2 + lens.k2 * r2 * r2;
  return {cx * f * 0.5f + 0.5f, cy * f * 0.5f + 0.5f};
}

std::unique_ptr<StereoCompositor> StereoCompositor::Create(std::string* error) {
  std::unique_ptr<StereoCompositor> c(new StereoCompositor);
  c->program_ = GlProgram::Build(kVertex, kFragment, error);
  if (!c->program_) return nullptr;
  glGenVertexArrays(1, &c->vao_);
  return c;
}

StereoCompositor::~StereoCompositor() { glDeleteVertexArrays(1, &vao_); }

void StereoCompositor::Compose(GLuint leftEye, GLuint rightEye, int width, int height, LensDistortion lens) {
  program_->Use();
  glUniform1i(program_->Uniform("eye"), 0);
  glUniform2f(program_->Uniform("k"), lens.k1, lens.k2);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  int half = width / 2;
  GLuint eyes[2] = {leftEye, rightEye};
  for (int i = 0; i < 2; ++i) {
    glViewport(i * half, 0, i == 0 ? half : width - half, height);
    glBindTexture(GL_TEXTURE_2D, eyes[i]);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glBindVertexArray(0);
  glViewport(0, 0, width, height);
}

}  // namespace orv

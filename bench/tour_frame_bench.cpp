// A tour frame at 1080 x 1920, offscreen: the app's renderer drawing the tour (the tour sphere
// with a panorama's two 4096 x 2048 textures, under the tour's screen interface) against a
// minimal GL program on the same context drawing the same sphere mesh with the same textures,
// camera and samplers (one texture lookup, no blending, one clear). Frames alternate; each is
// finished (glFinish) before the clock stops. Prints both medians, their ratio and the target,
// the frame without its interface for information, and the app's VR frame against its flat one;
// exits 1 when either ratio is above its target.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_scenes.h"
#include "offscreen_stage.h"
#include "platform/math.h"
#include "platform/ui.h"
#include "render/gl_program.h"

namespace {

constexpr int kWidth = 1080, kHeight = 1920, kFrames = 41;
constexpr double kTarget = 1.2;
constexpr double kStereoTarget = 1.3;  // the VR frame against the flat one
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr std::string_view kVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
uniform mat4 mvp;
out vec2 vUv;
void main() {
  vUv = uv;
  gl_Position = mvp * vec4(position, 1.0);
}
)";

constexpr std::string_view kFragment = R"(
in vec2 vUv;
uniform sampler2D image;
out vec4 fragColor;
void main() { fragColor = texture(image, vUv); }
)";

// The plain way to draw one textured sphere: its own buffers, textures and program.
class MinimalSphere {
 public:
  MinimalSphere(const orv::Mesh& mesh, const std::vector<std::shared_ptr<orv::Texture>>& textures) {
    std::string error;
    program_ = orv::GlProgram::Build(kVertex, kFragment, &error);
    if (!program_) orv::bench::Fail(error);
    mvp_ = program_->Uniform("mvp");
    std::vector<float> vertices;
    for (size_t i = 0; i < mesh.positions.size(); ++i)
      vertices.insert(vertices.end(), {mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z, mesh.uvs[i].x,
                                       mesh.uvs[i].y});
    std::vector<uint32_t> indices;
    for (const auto& sub : mesh.submeshes) {
      ranges_.emplace_back(indices.size() * sizeof(uint32_t), GLsizei(sub.size()));
      indices.insert(indices.end(), sub.begin(), sub.end());
    }
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    for (const auto& t : textures) {
      GLuint id = 0;
      glGenTextures(1, &id);
      glBindTexture(GL_TEXTURE_2D, id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->Pixels().data());
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      textures_.push_back(id);
    }
  }
  ~MinimalSphere() {
    glDeleteTextures(GLsizei(textures_.size()), textures_.data());
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
  }

  void Draw(GLuint framebuffer, const orv::Mat4& mvp) const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    program_->Use();
    glUniformMatrix4fv(mvp_, 1, GL_FALSE, mvp.Data());
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0);
    for (size_t i = 0; i < ranges_.size() && i < textures_.size(); ++i) {
      glBindTexture(GL_TEXTURE_2D, textures_[i]);
      glDrawElements(GL_TRIANGLES, ranges_[i].second, GL_UNSIGNED_INT, reinterpret_cast<void*>(ranges_[i].first));
    }
    glBindVertexArray(0);
  }

 private:
  std::unique_ptr<orv::GlProgram> program_;
  GLint mvp_ = -1;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  std::vector<GLuint> textures_;
  std::vector<std::pair<size_t, GLsizei>> ranges_;
};

}  // namespace

int main() {
  auto context = orv::bench::OpenOffscreenContext();
  std::vector<std::shared_ptr<orv::Texture>> textures;
  orv::bench::OffscreenStage stage(kWidth, kHeight, [&] { textures = orv::bench::BuildTourFrame(4096, 2048); });
  GLuint framebuffer = stage.Target().Framebuffer();

  const orv::Renderer* sphere = nullptr;
  const orv::Camera* camera = nullptr;
  for (orv::Component* c : stage.GetRuntime().GetScene().LiveComponents()) {
    if (auto* r = dynamic_cast<const orv::Renderer*>(c)) sphere = r;
    if (auto* k = dynamic_cast<const orv::Camera*>(c)) camera = k;
  }
  if (!sphere || !camera) orv::bench::Fail("the tour frame has no sphere or camera");
  const orv::Transform& eye = camera->GetTransform();
  const orv::Transform& ball = sphere->GetTransform();
  orv::Mat4 mvp = orv::Mat4::Perspective(camera->fieldOfView, float(kWidth) / kHeight, camera->nearClip,
                                         camera->farClip) *
                  orv::Mat4::View(eye.Position(), eye.Rotation()) *
                  orv::Mat4::Trs(ball.Position(), ball.Rotation(), ball.WorldScale());
  // Both upload their textures before the clock runs: the minimal program from the pixels,
  // the renderer in its first frame.
  MinimalSphere minimal(*sphere->mesh, textures);
  stage.Frame();
  minimal.Draw(framebuffer, mvp);
  glFinish();

  // Each path draws a frame of its own before the one measured, as an app draws frame after frame:
  // in one context the first frame after the other path's is cheaper for both (llvmpipe), which
  // says nothing of either.
  auto measure = [&](int frames) {
    std::vector<double> app, plain;
    for (int i = 0; i < frames; ++i) {
      stage.Frame();
      auto start = Clock::now();
      stage.Frame();
      app.push_back(Milliseconds(Clock::now() - start));
      minimal.Draw(framebuffer, mvp);
      glFinish();
      start = Clock::now();
      minimal.Draw(framebuffer, mvp);
      glFinish();
      plain.push_back(Milliseconds(Clock::now() - start));
    }
    return std::pair(orv::bench::Median(app), orv::bench::Median(plain));
  };
  auto [a, p] = measure(kFrames);
  const orv::FrameStats& last = stage.Renderer().LastFrame();
  int quads = last.uiQuads, draws = last.uiDraws;
  // The VR frame against the flat one, alternating as above: both eyes, distortion and colour
  // correction, turned landscape on the same portrait screen.
  std::vector<double> stereo, flat;
  for (int i = 0; i < kFrames; ++i) {
    stage.Frame(true);
    auto start = Clock::now();
    stage.Frame(true);
    stereo.push_back(Milliseconds(Clock::now() - start));
    stage.Frame();
    start = Clock::now();
    stage.Frame();
    flat.push_back(Milliseconds(Clock::now() - start));
  }
  double vr = orv::bench::Median(stereo), mono = orv::bench::Median(flat);
  // Where the time goes: the same frame with its interface hidden.
  stage.GetRuntime().GetScene().ForEachLiveObject([](orv::Object& o) {
    if (o.GetComponent<orv::Canvas>()) o.SetActive(false);
  });
  auto [bare, bareMinimal] = measure(kFrames / 2);
  std::printf("%s\n", context->Description().c_str());
  std::printf("without the interface: app %.2f ms  minimal sphere %.2f ms  ratio %.3f\n", bare, bareMinimal,
              bare / bareMinimal);
  std::printf("tour frame %dx%d (%d interface quads in %d draws), median of %d: app %.2f ms  minimal sphere %.2f ms  "
              "ratio %.3f (target %.2f)\n",
              kWidth, kHeight, quads, draws, kFrames, a, p, a / p, kTarget);
  std::printf("VR frame %dx%d turned landscape, median of %d: stereo %.2f ms  flat %.2f ms  ratio %.3f (target %.2f)\n",
              kWidth, kHeight, kFrames, vr, mono, vr / mono, kStereoTarget);
  return a / p <= kTarget && vr / mono <= kStereoTarget ? 0 : 1;
}

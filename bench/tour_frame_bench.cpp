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
#include "minimal_sphere.h"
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
  orv::bench::MinimalSphere minimal(*sphere->mesh, textures);
  stage.Frame();
  minimal.Draw(framebuffer, kWidth, kHeight, mvp);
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
      minimal.Draw(framebuffer, kWidth, kHeight, mvp);
      glFinish();
      start = Clock::now();
      minimal.Draw(framebuffer, kWidth, kHeight, mvp);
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

/*
 * Sets up a scene once and renders it on demand into an offscreen target; the context has to be
 * opened before a stage is built, because GL calls need a current one.
 */
#include "offscreen_stage.h"

#include "bench_scenes.h"
#include "engine/ui/ui_layout.h"

namespace orv::bench {
namespace {

std::unique_ptr<SceneRenderer> NewRenderer() {
  std::string error;
  auto renderer = SceneRenderer::Create(&error);
  if (!renderer) Fail(error);
  return renderer;
}

}  // namespace

std::unique_ptr<OffscreenContext> OpenOffscreenContext() {
  std::string error;
  auto context = OffscreenContext::Create(&error);
  if (!context) Fail(error);
  return context;
}

OffscreenStage::OffscreenStage(int width, int height, const std::function<void()>& build)
    : renderer_(NewRenderer()), target_(width, height) {
  runtime_.SetScreenSize({float(width), float(height)});
  runtime_.SetScene(std::make_unique<Scene>());
  // build() is handed no scene, so the empty one is installed first; layout follows, once there
  // are elements to place.
  build();
  LayoutUI(runtime_.GetScene());
}

void OffscreenStage::Frame(bool stereo) {
  renderer_->Render(runtime_, target_.Framebuffer(), target_.Width(), target_.Height(), stereo);
  // Waits until the GPU is done, so a caller's timing covers the drawing and not just its
  // submission.
  glFinish();
}

}  // namespace orv::bench

// What the renderer benchmarks set up alike: one offscreen GL context for the process, and a
// stage of the app's renderer, a runtime with a screen of that size and a render target, whose
// scene the caller builds. A setup failure ends the benchmark (bench_scenes.h Fail).
#pragma once

#include <functional>
#include <memory>

#include "engine/core/runtime.h"
#include "render/offscreen_context.h"
#include "render/render_target.h"
#include "render/scene_renderer.h"

namespace orv::bench {

std::unique_ptr<OffscreenContext> OpenOffscreenContext();

class OffscreenStage {
 public:
  // Needs a current context. `build` fills the runtime's empty scene; the interface is laid out after it.
  OffscreenStage(int width, int height, const std::function<void()>& build);

  // One frame into the target, finished before it returns.
  void Frame(bool stereo = false);
  Runtime& GetRuntime() { return runtime_; }
  SceneRenderer& Renderer() { return *renderer_; }
  const RenderTarget& Target() const { return target_; }

 private:
  std::unique_ptr<SceneRenderer> renderer_;
  Runtime runtime_;
  RenderTarget target_;
};

}  // namespace orv::bench

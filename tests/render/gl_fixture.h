// An offscreen GL context shared by a test suite, a runtime with an empty started scene, and
// frames drawn into a render target the way the headless host draws them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/ui/ui_layout.h"
#include "render/offscreen_context.h"
#include "render/render_target.h"
#include "render/scene_renderer.h"

namespace orv::test {

class GlTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    context_ = OffscreenContext::Create(&error).release();
    ASSERT_NE(context_, nullptr) << error;
    renderer_ = SceneRenderer::Create(&error).release();
    ASSERT_NE(renderer_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete renderer_;
    delete context_;
  }

  void SetUp() override { runtime.SetScene(std::make_unique<Scene>()); }

  // Lays the interface out and draws one frame; returns it as RGBA rows top to bottom.
  std::vector<uint8_t> Draw(int width, int height, bool stereo = false) {
    runtime.SetScreenSize({float(width), float(height)});
    LayoutUI(runtime.GetScene());
    if (!target) target = std::make_unique<RenderTarget>(width, height);
    target->Resize(width, height);
    renderer_->Render(runtime, target->Framebuffer(), width, height, stereo);
    return ReadFramebufferRgba(target->Framebuffer(), width, height);
  }

  Runtime runtime;
  std::unique_ptr<RenderTarget> target;

 private:
  static inline OffscreenContext* context_ = nullptr;
  static inline SceneRenderer* renderer_ = nullptr;
};

}  // namespace orv::test

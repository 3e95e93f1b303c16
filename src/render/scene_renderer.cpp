#include "render/scene_renderer.h"

#include <algorithm>
#include <optional>

#include "engine/services/services.h"
#include "platform/ar.h"
#include "platform/xr.h"
#include "render/camera_picture.h"

namespace orv {
namespace {

constexpr float kEyeSeparation = 0.064f;  // metres between the eyes

std::vector<const Camera*> ActiveCameras(Scene& scene) {
  std::vector<const Camera*> cameras;
  for (Component* c : scene.LiveComponents())
    if (auto* camera = dynamic_cast<const Camera*>(c); camera && camera->GetObject().ActiveInTree())
      cameras.push_back(camera);
  std::stable_sort(cameras.begin(), cameras.end(), [](auto* a, auto* b) { return a->depth < b->depth; });
  return cameras;
}

std::vector<const Renderer*> ActiveRenderers(Scene& scene) {
  std::vector<const Renderer*> renderers;
  for (Component* c : scene.LiveComponents())
    if (auto* r = dynamic_cast<const Renderer*>(c); r && r->mesh && r->GetObject().ActiveInTree())
      renderers.push_back(r);
  return renderers;
}

// The AR kit's camera picture, for a camera that shows it.
std::optional<CameraPicture> PictureFor(const Camera& camera) {
  ArKit* ar = InstalledServices().ar;
  if (!ar || !camera.GetComponent<ArCameraBackground>()) return std::nullopt;
  auto picture = ar->Picture();
  if (!picture || !picture->image || picture->image->width <= 0 || picture->image->height <= 0) return std::nullopt;
  return picture;
}

bool XrStereoOn() {
  XrDevices* xr = InstalledServices().xr;
  return xr && xr->StereoEnabled();
}

}  // namespace

std::unique_ptr<SceneRenderer> SceneRenderer::Create(std::string* error, const std::string& fontPath) {
  std::unique_ptr<SceneRenderer> r(new SceneRenderer);
  r->atlas_ = GlyphAtlas::Open(fontPath, error);
  if (!r->atlas_) return nullptr;
  r->textures_ = std::make_unique<TextureCache>();
  r->ui_ = UiRenderer::Create(*r->atlas_, *r->textures_, error);
  if (!r->ui_) return nullptr;
  r->meshes_ = MeshRenderer::Create(*r->textures_, error);
  if (!r->meshes_) return nullptr;
  r->stereo_ = StereoCompositor::Create(error);
  if (!r->stereo_) return nullptr;
  return r;
}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::Render(Scene& scene, GLuint framebuffer, int width, int height) {
  Render(scene, framebuffer, width, height, XrStereoOn());
}

void SceneRenderer::Render(Scene& scene, GLuint framebuffer, int width, int height, bool stereo) {
  stats_ = {};
  UiDrawList ui = BuildUiDrawList(scene, *atlas_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClearDepthf(1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!stereo) {
    DrawCameras(scene, ui, framebuffer, {0, 0, width, height}, 0);
  } else {
    int eyeWidth = std::max(width / 2, 1);
    for (int eye = 0; eye < 2; ++eye) {
      if (!eyes_[eye]) eyes_[eye] = std::make_unique<RenderTarget>(eyeWidth, height);
      eyes_[eye]->Resize(eyeWidth, height);
      glBindFramebuffer(GL_FRAMEBUFFER, eyes_[eye]->Framebuffer());
      glViewport(0, 0, eyeWidth, height);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      DrawCameras(scene, ui, eyes_[eye]->Framebuffer(), {0, 0, eyeWidth, height},
                  (eye == 0 ? -0.5f : 0.5f) * kEyeSeparation);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    stereo_->Compose(eyes_[0]->ColorTexture(), eyes_[1]->ColorTexture(), width, height);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  Mat4 pixels = Mat4::Ortho(0, float(width), 0, float(height));
  for (const UiCanvasDraw& canvas : ui.screen) {
    ui_->Draw(canvas.quads, pixels);
    stats_.uiQuads += int(canvas.quads.size());
  }
  textures_->Prune();
  meshes_->Prune();
}

void SceneRenderer::DrawCameras(Scene& scene, const UiDrawList& ui, GLuint framebuffer, Viewport viewport,
                                float eyeOffset) {
  auto cameras = ActiveCameras(scene);
  auto renderers = ActiveRenderers(scene);
  stats_.cameras = int(cameras.size());
  stats_.renderers = int(renderers.size());
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  glDisable(GL_CULL_FACE);
  float aspect = float(viewport.width) / float(std::max(viewport.height, 1));
  for (const Camera* camera : cameras) {
    const Transform& t = camera->GetTransform();
    const Color& clear = camera->clearColor;
    glDepthMask(GL_TRUE);
    if (clear.a > 0) {
      glClearColor(clear.r, clear.g, clear.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    Vec3 eye = t.Position() + t.Right() * eyeOffset;
    Mat4 projection = Mat4::Perspective(camera->fieldOfView, aspect, camera->nearClip, camera->farClip);
    if (auto picture = PictureFor(*camera)) {
      projection = PictureProjection(*picture, viewport.width, viewport.height, camera->nearClip, camera->farClip);
      glDisable(GL_DEPTH_TEST);
      glDepthMask(GL_FALSE);
      ui_->Draw({PictureQuad(*picture, viewport.width, viewport.height)},
                Mat4::Ortho(0, float(viewport.width), 0, float(viewport.height)));
      glDepthMask(GL_TRUE);
    }
    Mat4 viewProjection = projection * Mat4::View(eye, t.Rotation());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const Renderer* r : renderers) meshes_->Draw(*r, viewProjection, eye);
    glDepthMask(GL_FALSE);
    for (const UiCanvasDraw& canvas : ui.world) {
      const Camera* seenBy = canvas.canvas->camera.get();
      if (seenBy && seenBy != camera) continue;
      ui_->Draw(canvas.quads, viewProjection * canvas.model);
      stats_.uiQuads += int(canvas.quads.size());
    }
    glDepthMask(GL_TRUE);
  }
}

}  // namespace orv

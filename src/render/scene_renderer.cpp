/*
 * Gathers what one frame shows (interface draw list, sorted cameras with their AR pictures,
 * renderers that have a mesh), uploads textures, and only then starts drawing. A flat frame goes
 * straight into the caller's framebuffer and ends with the screen canvases; a stereo frame goes
 * into a side-by-side image that the compositor warps onto the caller's framebuffer. Both take the
 * same camera loop, given one view or two. GL state carries over between steps, so depth testing
 * and depth writes are set again around each kind of draw.
 */
#include "render/scene_renderer.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/ar.h"
#include "platform/xr.h"
#include "render/camera_picture.h"

namespace orv {
namespace {

// The drawn cameras by depth, lower first; cameras of the same depth in the order they were made.
std::vector<const Camera*> CamerasByDepth(Scene& scene) {
  std::vector<const Camera*> cameras = scene.DrawingCameras();
  // The front of this order also decides how the frame is first cleared and which camera the
  // canvases behind the 3D view lie under.
  std::stable_sort(cameras.begin(), cameras.end(), [](auto* a, auto* b) { return a->depth < b->depth; });
  return cameras;
}

// The AR kit's camera picture, for a camera that shows it.
std::optional<CameraPicture> PictureFor(ArKit* ar, const Camera& camera) {
  if (!ar || !camera.GetComponent<ArCameraBackground>()) return std::nullopt;
  auto picture = ar->Picture();
  // PictureProjection and PictureQuad dereference the image unchecked, so an unusable picture
  // stops here and the camera falls back to its own field of view.
  if (!picture || !picture->image || picture->image->width <= 0 || picture->image->height <= 0) return std::nullopt;
  return picture;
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

// Members go in reverse order of declaration, so the mesh renderer is gone before the texture
// cache it refers to.
SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::Render(Runtime& runtime, GLuint framebuffer, int width, int height) {
  Render(runtime, framebuffer, width, height, runtime.Context().XrStereoOn());
}

void SceneRenderer::Render(Runtime& runtime, GLuint framebuffer, int width, int height, bool stereo) {
  // The interface counts are added up draw by draw, so they must start from zero.
  stats_ = {};
  Scene& scene = runtime.GetScene();
  const AppContext& context = runtime.Context();
  UiDrawList ui = BuildUiDrawList(scene, *atlas_);
  FrameDraws draws{CamerasByDepth(scene), {}, {}};
  // A camera without a picture still gets an empty entry, because DrawCameras looks pictures up by
  // the camera's index.
  for (const Camera* camera : draws.cameras)
    draws.pictures.push_back(PictureFor(context.InstalledServices().ar, *camera));
  for (const Renderer* r : scene.DrawingRenderers())
    if (r->mesh) draws.renderers.push_back(r);
  UploadTextures(draws, ui);
  stats_.cameras = int(draws.cameras.size());
  stats_.renderers = int(draws.renderers.size());
  // glClear obeys the scissor, so one left on would clear only part of the frame.
  glDisable(GL_SCISSOR_TEST);
  if (!stereo) {
    DrawCameras(draws, ui, framebuffer, {{{0, 0, width, height}, 0}}, &ui.behind);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    DrawScreenCanvases(ui.screen, {0, 0, width, height});
  } else {
    // Laid out landscape whatever the screen's orientation; a flat overlay cannot be seen
    // through the lenses, so the screen canvases are left out and only world canvases show.
    // Both eyes go side by side into one image in one pass, each camera cleared once for both.
    const ViewerProfile& profile = context.settings.viewerProfile;
    bool portrait = height > width;
    // The longer edge counts as landscape width, as in Compose: a 1080 x 2400 screen is passed as
    // 2400 x 1080, so a side is at most 1080 and the image at most 2160 x 1080.
    int side = EyeViewports(profile, portrait ? height : width, portrait ? width : height)[0].width;
    if (!eyes_) eyes_ = std::make_unique<RenderTarget>(2 * side, side);
    eyes_->Resize(2 * side, side);
    // Millimetres to metres, half to each eye: 64 mm between the lenses gives 0.032, so the eyes
    // sit at -0.032 and +0.032.
    float offset = 0.5f * profile.interLensMm / 1000;
    DrawCameras(draws, ui, eyes_->Framebuffer(), {{{0, 0, side, side}, -offset}, {{side, 0, side, side}, offset}},
                nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    stereo_->Compose(eyes_->ColorTexture(), width, height, profile);
  }
  textures_->Prune();
  meshes_->Prune();
}

// An upload builds its mipmaps by drawing into the texture, which in the middle of a pass splits
// the pass on a tiled GPU; on the software rasteriser, textures uploaded mid-pass also stayed
// slower to sample in the frames after.
void SceneRenderer::UploadTextures(const FrameDraws& draws, const UiDrawList& ui) {
  for (const auto& picture : draws.pictures)
    if (picture) textures_->Get(picture->image);
  for (const Renderer* r : draws.renderers)
    for (const auto& material : r->materials) {
      if (!material) continue;
      textures_->Get(material->GetTexture("dayTexture"));
      textures_->Get(material->GetTexture("nightTexture"));
    }
  for (const auto* canvases : {&ui.screen, &ui.world})
    for (const UiCanvasDraw& canvas : *canvases)
      for (const UiQuad& quad : canvas.quads)
        if (quad.texture) textures_->Get(quad.texture);
}

void SceneRenderer::DrawScreenCanvases(const std::vector<UiCanvasDraw>& canvases, Viewport viewport) {
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  // List order alone decides what covers what, and with the test off no depth is written either,
  // so canvases drawn behind the 3D view cannot hide meshes.
  glDisable(GL_DEPTH_TEST);
  Mat4 pixels = Mat4::Ortho(0, float(viewport.width), 0, float(viewport.height));
  for (const UiCanvasDraw& canvas : canvases) {
    stats_.uiDraws += ui_->Draw(canvas.quads, pixels);
    stats_.uiQuads += int(canvas.quads.size());
  }
}

void SceneRenderer::DrawCameras(const FrameDraws& draws, const UiDrawList& ui, GLuint framebuffer,
                                std::initializer_list<View> views, const std::vector<UiCanvasDraw>* behind) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  const Viewport& first = views.begin()->viewport;
  glViewport(first.x, first.y, first.width, first.height);
  glDisable(GL_CULL_FACE);
  glClearDepthf(1);
  // glClear leaves depth untouched while depth writes are off.
  glDepthMask(GL_TRUE);
  // One clear a frame: the first camera's own when it clears the colour, else black.
  if (draws.cameras.empty() || draws.cameras.front()->clearColor.a <= 0) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // Without cameras the loop below never runs, so these canvases are drawn here.
  if (behind && draws.cameras.empty()) DrawScreenCanvases(*behind, first);
  for (size_t i = 0; i < draws.cameras.size(); ++i) {
    const Camera* camera = draws.cameras[i];
    const Transform& t = camera->GetTransform();
    const Color& clear = camera->clearColor;
    glDepthMask(GL_TRUE);
    // With clear alphas 0, 1, 0 the first camera draws on the black clear above, the second wipes
    // colour and depth, including the first's picture, and the third clears only depth and draws
    // over the second.
    if (clear.a > 0) {
      glClearColor(clear.r, clear.g, clear.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (i > 0) {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    if (behind && i == 0) DrawScreenCanvases(*behind, first);
    for (const View& view : views) {
      const Viewport& viewport = view.viewport;
      glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
      float aspect = float(viewport.width) / float(std::max(viewport.height, 1));
      // Only the position shifts; both eyes keep the camera's rotation and look in parallel.
      Vec3 eye = t.Position() + t.Right() * view.eyeOffset;
      Mat4 projection = Mat4::Perspective(camera->fieldOfView, aspect, camera->nearClip, camera->farClip);
      if (const auto& picture = draws.pictures[i]) {
        projection = PictureProjection(*picture, viewport.width, viewport.height, camera->nearClip, camera->farClip);
        // The picture leaves depth alone, so meshes at any distance cover it. Its overhang is
        // clipped at the viewport and cannot spill into the other eye's half.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        ui_->Draw({PictureQuad(*picture, viewport.width, viewport.height)},
                  Mat4::Ortho(0, float(viewport.width), 0, float(viewport.height)));
        glDepthMask(GL_TRUE);
      }
      Mat4 viewProjection = projection * Mat4::View(eye, t.Rotation());
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 +
      // 0.5 = 1, where the colour factors would give 0.75.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      meshes_->BeginPass();
      for (const Renderer* r : draws.renderers) meshes_->Draw(*r, viewProjection, eye);
      // World canvases are hidden by nearer meshes but write no depth, so overlapping quads in one
      // plane layer by draw order.
      glDepthMask(GL_FALSE);
      for (const UiCanvasDraw& canvas : ui.world) {
        const Camera* seenBy = canvas.canvas->camera.get();
        if (seenBy && seenBy != camera) continue;
        stats_.uiDraws += ui_->Draw(canvas.quads, viewProjection * canvas.model);
        stats_.uiQuads += int(canvas.quads.size());
      }
      // The next view's meshes need depth writes again.
      glDepthMask(GL_TRUE);
    }
  }
}

}  // namespace orv

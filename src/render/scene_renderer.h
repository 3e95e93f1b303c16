// Draws a frame of the scene with OpenGL 3.3 core or OpenGL ES 3:
// - the active cameras by depth (lower first), each with its vertical field of view, clip
//   planes and viewport aspect; a camera clears to its clear colour, or only the depth when
//   that colour's alpha is 0, so it draws over the cameras before it;
// - for each camera the meshes of active renderers (mesh_renderer.h) and the world canvases
//   (those naming that camera, or no camera), depth-tested against the meshes;
// - then the screen canvases over everything, by sort order.
// The cameras and renderers come from the scene's stored lists, not a walk of its components,
// every texture the frame shows is uploaded before its first pass, and the frame is cleared once. With the XR layer's stereo rendering on, each camera draws two
// eye views side by side into one image in one pass, for the viewer profile's lenses (stereo_compositor.h: landscape side by side, on a
// portrait screen turned), and the screen canvases are left out (world canvases and the
// reticle stay). No culling masks, shadows, lights, post effects or sorting of
// transparent meshes. A camera with ArCameraBackground draws the AR kit's camera picture first
// and projects with its intrinsics (camera_picture.h). Needs a current GL context for every call.
#pragma once

#include <epoxy/gl.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/runtime.h"
#include "render/camera_picture.h"
#include "render/glyph_atlas.h"
#include "render/mesh_renderer.h"
#include "render/render_target.h"
#include "render/stereo_compositor.h"
#include "render/texture_cache.h"
#include "render/ui_renderer.h"

namespace orv {

struct FrameStats {
  int cameras = 0;
  int renderers = 0;
  int uiQuads = 0;
  int uiDraws = 0;  // GL draw calls of the interface
};

class SceneRenderer {
 public:
  // Fails when the font or a shader is missing.
  static std::unique_ptr<SceneRenderer> Create(std::string* error, const std::string& fontPath = kDefaultFontPath);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // The runtime's scene into `framebuffer` (0: the window's) of that size in pixels, with the
  // XR switch, AR kit and viewer profile of the runtime's context. `stereo` overrides the
  // switch (tests and benchmarks).
  void Render(Runtime& runtime, GLuint framebuffer, int width, int height);
  void Render(Runtime& runtime, GLuint framebuffer, int width, int height, bool stereo);
  const FrameStats& LastFrame() const { return stats_; }

 private:
  struct Viewport {
    int x, y, width, height;
  };
  // One eye's part of a pass: its viewport and its offset from the camera along its right.
  struct View {
    Viewport viewport;
    float eyeOffset;
  };
  struct FrameDraws {
    std::vector<const Camera*> cameras;                   // by depth
    std::vector<std::optional<CameraPicture>> pictures;  // each camera's AR camera picture, if it shows one
    std::vector<const Renderer*> renderers;
  };
  SceneRenderer() = default;
  void UploadTextures(const FrameDraws& draws, const UiDrawList& ui);
  // Each camera draws every view, after one clear for all of them. `behind`: the screen canvases
  // under the 3D view (in the first view's viewport), drawn on the first clear; none in stereo.
  void DrawCameras(const FrameDraws& draws, const UiDrawList& ui, GLuint framebuffer,
                   std::initializer_list<View> views, const std::vector<UiCanvasDraw>* behind);
  void DrawScreenCanvases(const std::vector<UiCanvasDraw>& canvases, Viewport viewport);

  std::unique_ptr<GlyphAtlas> atlas_;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<MeshRenderer> meshes_;
  std::unique_ptr<StereoCompositor> stereo_;
  std::unique_ptr<RenderTarget> eyes_;  // both eye images side by side
  FrameStats stats_;
};

}  // namespace orv

// Lays two eye images out for a cardboard viewer: always landscape, side by side, each eye's
// image centred on its lens and bent by a distortion mesh that the lens bends back (barrel
// distortion, a point at radius r from the lens centre read from r (1 + k1 r^2 + k2 r^4)), with
// red and blue read at slightly different radii so that the lens's colour fringes cancel. On a
// portrait screen the landscape layout is drawn turned a quarter to the left. Outside the eyes
// the screen is black. The optics come from the XR layer's ViewerProfile. Needs a current context.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/xr.h"
#include "render/gl_program.h"

namespace orv {

// One eye's area on the landscape screen, in pixels from its bottom left.
struct EyeViewport {
  int x = 0, y = 0, width = 1, height = 1;
};

// Where the two eyes go on a landscape screen of that size (left eye first): squares centred on
// the lens centres, as large as the lenses' spacing and the screen allow.
std::array<EyeViewport, 2> EyeViewports(const ViewerProfile& profile, int landscapeWidth, int landscapeHeight);

// A vertex of the distortion mesh: where it lies in the eye's viewport and where each colour
// channel is read from in the eye's image, both in [0, 1] squares with the lens centre at 0.5.
struct DistortionVertex {
  float x, y;
  std::array<float, 2> red, green, blue;
};

// A grid of (cells + 1)^2 vertices, rows bottom up; triangles are made by the compositor.
std::vector<DistortionVertex> DistortionMesh(const ViewerProfile& profile, int cells);

class StereoCompositor {
 public:
  static std::unique_ptr<StereoCompositor> Create(std::string* error);
  ~StereoCompositor();
  StereoCompositor(const StereoCompositor&) = delete;
  StereoCompositor& operator=(const StereoCompositor&) = delete;

  // Into the bound framebuffer of that size, in one draw for both eyes: `eyes` holds the two eye
  // images side by side (left eye on the left), each drawn for its viewport of
  // EyeViewports(profile, landscape size), where the landscape size is the screen's with its
  // longer side across.
  void Compose(GLuint eyes, int width, int height, const ViewerProfile& profile);

 private:
  StereoCompositor() = default;
  void Rebuild(const ViewerProfile& profile, int landscapeWidth, int landscapeHeight);

  std::unique_ptr<GlProgram> program_;
  GLint turn_ = -1;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLsizei indexCount_ = 0;
  ViewerProfile built_{};
  int builtWidth_ = 0, builtHeight_ = 0;
  bool hasMesh_ = false;
};

}  // namespace orv

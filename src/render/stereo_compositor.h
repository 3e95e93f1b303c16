// Puts two eye images side by side, each bent by the barrel distortion that the cardboard
// viewer's lenses undo: a point at radius r from the eye's centre is read from r (1 + k1 r^2 +
// k2 r^4). Outside the lens the view is black. Needs a current context.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "render/gl_program.h"

namespace orv {

struct LensDistortion {
  float k1 = 0.22f;
  float k2 = 0.24f;
};

// The source coordinate that a distorted output point shows, both in an eye's [0, 1] square.
struct EyePoint {
  float x, y;
};
EyePoint UndistortedSource(EyePoint output, LensDistortion lens = {});

class StereoCompositor {
 public:
  static std::unique_ptr<StereoCompositor> Create(std::string* error);
  ~StereoCompositor();
  StereoCompositor(const StereoCompositor&) = delete;
  StereoCompositor& operator=(const StereoCompositor&) = delete;

  // Draws the left eye into the bound framebuffer's left half and the right eye into its right.
  void Compose(GLuint leftEye, GLuint rightEye, int width, int height, LensDistortion lens = {});

 private:
  StereoCompositor() = default;
  std::unique_ptr<GlProgram> program_;
  GLuint vao_ = 0;
};

}  // namespace orv

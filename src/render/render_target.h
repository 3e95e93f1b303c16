// A framebuffer object with a colour and a depth buffer, and reading pixels back from any
// framebuffer, rows top to bottom. Needs a current context for every call.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "platform/capture.h"

namespace orv {

class RenderTarget {
 public:
  RenderTarget(int width, int height);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  void Resize(int width, int height);  // keeps the buffers when the size is the same
  GLuint Framebuffer() const { return framebuffer_; }
  GLuint ColorTexture() const { return color_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  void Allocate();
  GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
  int width_, height_;
};

// An area of a framebuffer of that size into `buffer` (grown when too small, never shrunk), as
// RGBX rows bottom up, the layout glReadPixels gives, so that nothing is copied before encoding;
// (x, y) is its bottom left. Fails for an empty area or one reaching outside the framebuffer.
CaptureResult ReadFramebufferRgbx(GLuint framebuffer, int framebufferWidth, int framebufferHeight, int x, int y,
                                  int width, int height, std::vector<uint8_t>& buffer);
// The whole framebuffer as opaque RGBA, rows top to bottom (for PNG files).
std::vector<uint8_t> ReadFramebufferRgba(GLuint framebuffer, int width, int height);

}  // namespace orv

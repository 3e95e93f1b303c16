/*
 * Owns a texture for colour and a renderbuffer for depth and stencil behind one framebuffer, and
 * copies pixels from framebuffers into memory. Allocate builds all three objects for the
 * constructor and for a Resize that changes the size. Both read functions go through
 * ReadRowsBottomUp: the capture path hands on the rows as they come, while the RGBA path turns
 * them over and makes them opaque.
 */
#include "render/render_target.h"

#include <algorithm>
#include <string>

namespace orv {
namespace {

bool AreaOnFramebuffer(int framebufferWidth, int framebufferHeight, int x, int y, int width, int height) {
  return width > 0 && height > 0 && x >= 0 && y >= 0 && x + width <= framebufferWidth &&
         y + height <= framebufferHeight;
}

// RGBA rows as glReadPixels gives them, bottom up; OpenGL ES promises only RGBA.
void ReadRowsBottomUp(GLuint framebuffer, int x, int y, int width, int height, uint8_t* into) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  // Keeps the rows tightly packed whatever was set before: with an alignment of 8, a row of 3
  // pixels (12 bytes) would take 16.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, into);
}

}  // namespace

// Sizes below 1 become 1, because an attachment without area makes a framebuffer incomplete.
RenderTarget::RenderTarget(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  Allocate();
}

RenderTarget::~RenderTarget() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &color_);
  glDeleteRenderbuffers(1, &depth_);
}

void RenderTarget::Allocate() {
  // Deleting the name 0 does nothing, so the first call from the constructor needs no special
  // case.
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &color_);
  glDeleteRenderbuffers(1, &depth_);
  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps; with level 0 alone the texture would be
  // incomplete and sample as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
  glGenFramebuffers(1, &framebuffer_);
  // The new framebuffer stays bound afterwards, so callers bind the one they want before drawing.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
}

// Clamps before comparing, so asking for 0 when the size is 1 changes nothing. A real change makes
// new GL objects, so names read earlier from Framebuffer or ColorTexture must be read again.
void RenderTarget::Resize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  Allocate();
}

CaptureResult ReadFramebufferRgbx(GLuint framebuffer, int framebufferWidth, int framebufferHeight, int x, int y,
                                  int width, int height, std::vector<uint8_t>& buffer) {
  if (!AreaOnFramebuffer(framebufferWidth, framebufferHeight, x, y, width, height))
    return {{},
            "capture area " + std::to_string(width) + "x" + std::to_string(height) + " at " + std::to_string(x) + "," +
                std::to_string(y) + " is not on the " + std::to_string(framebufferWidth) + "x" +
                std::to_string(framebufferHeight) + " screen"};
  // The length comes from the area and not from the buffer, which may still be larger after an
  // earlier capture.
  size_t size = size_t(width) * size_t(height) * 4;
  if (buffer.size() < size) buffer.resize(size);
  ReadRowsBottomUp(framebuffer, x, y, width, height, buffer.data());
  return {{.width = width, .height = height, .bytesPerPixel = 4, .bottomUp = true, .bytes = {buffer.data(), size}},
          {}};
}

std::vector<uint8_t> ReadFramebufferRgba(GLuint framebuffer, int width, int height) {
  std::vector<uint8_t> bottomUp(size_t(width) * size_t(height) * 4);
  ReadRowsBottomUp(framebuffer, 0, 0, width, height, bottomUp.data());
  std::vector<uint8_t> rgba(bottomUp.size());
  size_t row = size_t(width) * 4;
  // Row r comes from row height - 1 - r: with 3 rows, the top row 0 is read from row 2, the last
  // one glReadPixels wrote.
  for (int r = 0; r < height; ++r)
    std::copy_n(bottomUp.begin() + ptrdiff_t(size_t(height - 1 - r) * row), row, rgba.begin() + ptrdiff_t(size_t(r) * row));
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return rgba;
}

}  // namespace orv

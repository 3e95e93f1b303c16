#include "render/render_target.h"

#include <algorithm>
#include <string>

namespace orv {
namespace {

// RGBA rows top down. glReadPixels gives rows bottom up, and OpenGL ES promises only RGBA.
std::vector<uint8_t> ReadRows(GLuint framebuffer, int x, int y, int width, int height) {
  const int channels = 4;
  std::vector<uint8_t> bottomUp(size_t(width) * size_t(height) * size_t(channels));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<uint8_t> topDown(bottomUp.size());
  size_t row = size_t(width) * size_t(channels);
  for (int r = 0; r < height; ++r)
    std::copy_n(bottomUp.begin() + ptrdiff_t(size_t(height - 1 - r) * row), row, topDown.begin() + ptrdiff_t(size_t(r) * row));
  return topDown;
}

}  // namespace

RenderTarget::RenderTarget(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  Allocate();
}

RenderTarget::~RenderTarget() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &color_);
  glDeleteRenderbuffers(1, &depth_);
}

void RenderTarget::Allocate() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &color_);
  glDeleteRenderbuffers(1, &depth_);
  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
}

void RenderTarget::Resize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  Allocate();
}

CaptureResult ReadFramebufferRgb(GLuint framebuffer, int framebufferWidth, int framebufferHeight, int x, int y,
                                 int width, int height) {
  if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > framebufferWidth || y + height > framebufferHeight)
    return {{},
            "capture area " + std::to_string(width) + "x" + std::to_string(height) + " at " + std::to_string(x) + "," +
                std::to_string(y) + " is not on the " + std::to_string(framebufferWidth) + "x" +
                std::to_string(framebufferHeight) + " screen"};
  CaptureResult result;
  result.image.width = width;
  result.image.height = height;
  std::vector<uint8_t> rgba = ReadRows(framebuffer, x, y, width, height);
  result.image.bytes.resize(size_t(width) * size_t(height) * 3);
  for (size_t p = 0, n = size_t(width) * size_t(height); p < n; ++p)
    std::copy_n(rgba.begin() + ptrdiff_t(p * 4), 3, result.image.bytes.begin() + ptrdiff_t(p * 3));
  return result;
}

std::vector<uint8_t> ReadFramebufferRgba(GLuint framebuffer, int width, int height) {
  std::vector<uint8_t> rgba = ReadRows(framebuffer, 0, 0, width, height);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return rgba;
}

}  // namespace orv

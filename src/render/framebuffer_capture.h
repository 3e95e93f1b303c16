// The screen capture of rendering hosts: reads the finished frame from the framebuffer the
// renderer last drew into, in the framebuffer's own layout (RGBX rows bottom up). Call it on the interface thread after EndOfFrame(), with the
// renderer's context current; before the first frame every read fails.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "platform/capture.h"

namespace orv {

class FramebufferCapture : public ScreenCapture {
 public:
  void SetSource(GLuint framebuffer, int width, int height) {
    framebuffer_ = framebuffer;
    width_ = width;
    height_ = height;
  }
  CaptureResult ReadScreen(int x, int y, int width, int height) override;

 private:
  GLuint framebuffer_ = 0;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> buffer_;  // the last read; one buffer for every capture
};

}  // namespace orv

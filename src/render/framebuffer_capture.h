// The screen capture of rendering hosts: reads the finished frame from the framebuffer the
// renderer last drew into. Call it on the interface thread after EndOfFrame(), with the
// renderer's context current; before the first frame every read fails.
#pragma once

#include <epoxy/gl.h>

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
};

}  // namespace orv

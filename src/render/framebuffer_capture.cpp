/*
 * Refuses a read until a frame size above zero has been set, then passes the rectangle and the
 * reused buffer to ReadFramebufferRgbx.
 */
#include "render/framebuffer_capture.h"

#include "render/render_target.h"

namespace orv {

CaptureResult FramebufferCapture::ReadScreen(int x, int y, int width, int height) {
  if (width_ <= 0 || height_ <= 0) return {{}, "no frame has been drawn yet"};
  return ReadFramebufferRgbx(framebuffer_, width_, height_, x, y, width, height, buffer_);
}

}  // namespace orv

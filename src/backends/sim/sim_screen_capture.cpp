/*
 * Checks the requested area against the simulated screen, then fills a reused buffer with the flat
 * colour, three bytes a pixel.
 */
#include "backends/sim/sim_screen_capture.h"

#include <string>

namespace orv {

CaptureResult SimScreenCapture::ReadScreen(int x, int y, int width, int height) {
  Vec2 screen = device_.ScreenSize();
  // An area may touch the edge: on a 1080 wide screen, x 1000 passes with width 80, not 81.
  if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > int(screen.x) || y + height > int(screen.y))
    return {{},
            "capture area " + std::to_string(width) + "x" + std::to_string(height) + " at " + std::to_string(x) + "," +
                std::to_string(y) + " is not on the screen"};
  buffer_.resize(size_t(width) * size_t(height) * 3);
  for (size_t i = 0; i < buffer_.size(); i += 3)
    for (size_t c = 0; c < 3; ++c) buffer_[i + c] = fill_[c];
  ++captures_;
  return {{.width = width, .height = height, .bytes = buffer_}, {}};
}

}  // namespace orv

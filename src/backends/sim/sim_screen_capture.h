// A screen read for runs without a renderer: the requested area of the simulated screen in one
// flat colour.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/capture.h"
#include "platform/device.h"

namespace orv {

class SimScreenCapture : public ScreenCapture {
 public:
  explicit SimScreenCapture(const Device& device) : device_(device) {}
  // Fails for an empty area or one reaching outside the screen.
  CaptureResult ReadScreen(int x, int y, int width, int height) override;
  void SetFill(uint8_t r, uint8_t g, uint8_t b) { fill_ = {r, g, b}; }
  int CaptureCount() const { return captures_; }

 private:
  const Device& device_;
  std::array<uint8_t, 3> fill_ = {128, 128, 128};
  int captures_ = 0;
  std::vector<uint8_t> buffer_;
};

}  // namespace orv

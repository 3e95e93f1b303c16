// Each tour room's depth: the distance from the panorama's centre to the model's surfaces along
// every panorama direction, traced in the same geometry and view the panorama is rendered with,
// at a quarter of the panorama's size. Stored as 16-bit grey PNG in millimetres (0: nothing met,
// as through a window). Built-in tours get textures of the main scene (sample/main/tour_depth.json),
// package tours one entry per room in their package folders.
#pragma once

#include <string>

#include "model.h"

namespace sample {

constexpr int kDepthWidth = 1024, kDepthHeight = 512;

void WriteDepth(const Development& dev, const std::string& sampleDir);

}  // namespace sample

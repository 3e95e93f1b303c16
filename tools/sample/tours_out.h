// The tours from their baked units: one equirectangular panorama per room, rendered from the room's
// middle at eye height and stored as the two halves the tour sphere shows, and move buttons that
// stand on the doorways between the rooms. Built-in tours go into a scene file of the main scene,
// package tours into their package folders.
#pragma once

#include <map>
#include <string>

#include "bake.h"

namespace sample {

struct PanoramaSize {
  int width = 4096, height = 2048;
};

// The panorama of a point as seen by day, `width` x `height`, its middle looking `yaw` radians
// clockwise from +z and u = 0 straight behind that.
Image RenderPanorama(const BakedUnit& baked, V3 eye, float yaw, int width, int height);

void WriteTours(const Development& dev, const std::map<std::string, BakedUnit>& baked, const std::string& sampleDir,
                PanoramaSize size, int jpegQuality);

}  // namespace sample

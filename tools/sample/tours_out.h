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

// The way a visitor arriving in room `r` of the tour looks first, in radians clockwise from north
// (+z): at the doorway to the next room of the tour (else the first doorway with a move button),
// so that the way on is in view even on a narrow portrait screen. The panorama's middle looks
// this way.
float ArrivalView(const Tour& tour, size_t r, const Storey& storey, V3 eye, const std::string& what);

void WriteTours(const Development& dev, const std::map<std::string, BakedUnit>& baked, const std::string& sampleDir,
                PanoramaSize size, int jpegQuality);

}  // namespace sample

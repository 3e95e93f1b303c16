// A unit baked once and used by every output made from it: its storeys as boxes, one atlas over
// all their faces, and the day and night light in that atlas.
#pragma once

#include <vector>

#include "image_io.h"
#include "light.h"

namespace sample {

struct BakedUnit {
  const Unit* unit = nullptr;
  Sky sky;
  std::vector<StoreyGeometry> storeys;
  std::vector<const Box*> boxes;  // every storey's boxes, storey after storey
  std::vector<int> firstBox;      // per storey, into `boxes`
  Atlas atlas;
  LightMap light;
  float exposure = 1;  // brings the day rooms to a pleasant brightness; night uses the same
};

BakedUnit BakeUnit(const Unit& unit, const Sky& sky, int atlasSide);

// Colour of a texel of the atlas as seen by day or by night (material detail times light, tone
// mapped).
Image AtlasTexture(const BakedUnit& baked, bool night);

// Radiance leaving a point of a face, for pictures.
Rgb SurfaceRadiance(const BakedUnit& baked, int box, int face, V3 p, bool night);

}  // namespace sample

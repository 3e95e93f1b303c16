// A baked unit as a glTF 2.0 model in the form the show units need: Unit > Model > Floors >
// Level0, each level holding the next level (or an empty "Top"), its information markers and its
// mirror floor as children 0, 1 and 2, and floor-step clips that fold the upper levels away.
#pragma once

#include <string>
#include <vector>

#include "bake.h"

namespace sample {

struct ModelNames {
  std::string material;  // the day/night material of the rooms
  std::string binFile;   // the buffer file beside the .gltf
};

// Writes `gltfPath` and the buffer beside it.
void WriteUnitGltf(const BakedUnit& baked, float scale, const ModelNames& names, const std::string& gltfPath);

// Where a level's markers stand, in model coordinates (the room centres at eye height).
struct Marker {
  std::string room;
  V3 position;
};
std::vector<Marker> LevelMarkers(const Unit& unit, int storey, float scale);

}  // namespace sample

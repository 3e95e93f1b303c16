// A storey of a unit as axis-aligned boxes: floor slabs, ceilings, walls cut around their doors and
// windows, railings on open edges, a ceiling lamp per indoor room and the furniture. The same boxes
// feed the light bake, the panoramas and the show-unit models.
#pragma once

#include <string>
#include <vector>

#include "model.h"

namespace sample {

struct V3 {
  float x = 0, y = 0, z = 0;
  V3 operator+(V3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  V3 operator-(V3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  V3 operator*(float s) const { return {x * s, y * s, z * s}; }
  float operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
  float& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
};
inline float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Normalize(V3 v);

enum class Finish {
  Paint, Oak, Tile, SmallTile, Deck, Stone, Rubber, PoolTile, Water, Fabric, Wood, Metal, Porcelain,
  Screen, Frosted, Lamp, Leaf, Ceiling, Facade, Grass, Road,
  Render  // outside plaster of the units
};

struct Surface {
  Finish finish = Finish::Paint;
  Rgb colour;
};

struct Box {
  V3 lo, hi;
  Surface surface;
  bool inModel = true;  // part of the show-unit model (ceilings are not)
  bool wall = false;    // cut low in the show-unit model, so that the rooms show from above
  int room = -1;
};

struct Light {
  V3 position;
  float power = 1;
};

struct StoreyGeometry {
  std::vector<Box> boxes;
  std::vector<Light> lamps;  // the night lights, one per indoor room
};

StoreyGeometry BuildStorey(const Unit& unit, int storey);

// Finish names used by "floor" in the model.
Finish FloorFinish(const std::string& name);

}  // namespace sample

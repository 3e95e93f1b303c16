// Light for a storey: ray casting against its boxes, the materials' colours (a flat one for light
// bounces and a detailed one for pictures), the day sky and sun, and a light bake into an atlas
// that gives every box face its own rectangle. The show-unit textures and the panoramas both read
// the bake, so day and night look the same in both.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry.h"

namespace sample {

struct Hit {
  float t = 0;
  int box = -1;
  int face = 0;  // axis * 2 + (1 when the face looks towards +axis)
};

// Casts rays against boxes through a bounding volume tree over them.
class Tracer {
 public:
  explicit Tracer(const std::vector<Box>& boxes);
  bool Cast(V3 origin, V3 dir, float tMax, Hit& hit) const;
  bool Blocked(V3 origin, V3 dir, float tMax) const;
  // Whether the point lies inside a box (a face's part that another box covers).
  bool Inside(V3 p) const;

 private:
  struct Node {
    V3 lo, hi;
    int first = 0, count = 0;  // a leaf's boxes in order_; count 0 for an inner node
    int left = 0, right = 0;   // an inner node's children
  };
  int Build(int begin, int end);
  const std::vector<Box>& boxes_;
  std::vector<int> order_;
  std::vector<Node> nodes_;
};

V3 FaceNormal(int face);

// Linear colours.
Rgb FlatColour(const Surface& s);
Rgb DetailColour(const Surface& s, V3 p, int face);
Rgb Emission(const Surface& s, bool night);

struct Sky {
  V3 toSun;
  Rgb sun;
  Rgb Radiance(V3 dir, bool night) const;
};
Sky MakeSky(float azimuthDeg, float elevationDeg);

struct FaceRect {
  int x = 0, y = 0;    // top left texel of the padded rectangle
  int nu = 1, nv = 1;  // texels inside
};
constexpr int kPad = 1;

// One face's texel grid in world space: the axes it spans and its extent.
struct FaceFrame {
  int ua = 0, va = 0, axis = 0;
  float lo_u = 0, lo_v = 0, ext_u = 0, ext_v = 0, plane = 0;
};
FaceFrame FrameOf(const Box& b, int face);

struct Atlas {
  int width = 0, height = 0;
  std::vector<FaceRect> rects;  // box * 6 + face, then the section colour
  const FaceRect& Cap() const { return rects.back(); }
  // Where a point on a face falls, in texels of the whole atlas (for bilinear reads).
  void TexelOf(int box, int face, V3 p, const Box& b, float& tx, float& ty) const;
};

// Packs every face of `boxes` at about `density` texels a metre into an atlas `width` wide.
Atlas PackAtlas(const std::vector<const Box*>& boxes, float density, int width);

struct LightMap {
  int width = 0, height = 0;
  std::vector<Rgb> day, night;  // irradiance per texel
  Rgb Sample(const std::vector<Rgb>& layer, float tx, float ty) const;
};

// Bakes the boxes of one storey (`first`, `count` within the atlas' box list) into `map`.
void BakeStorey(const std::vector<Box>& boxes, const std::vector<Light>& lamps, const Atlas& atlas, int first,
                const Sky& sky, LightMap& map);

// Display value of a radiance: exposure, a soft shoulder and sRGB.
uint8_t ToByte(float linear);
Rgb ToneMap(Rgb radiance, float exposure);

}  // namespace sample

/*
 * Bakes a unit's boxes and light into one atlas, then colours single points or the whole texture
 * from it. BakeUnit comes first: it joins the storeys' boxes into one list, and a box's index
 * there times six plus the face number finds the face's rectangle in the atlas. SurfaceRadiance
 * looks up light through that index, and AtlasTexture calls it for the faces and tone maps with
 * the exposure BakeUnit chose.
 */
#include "bake.h"

#include <algorithm>
#include <cmath>

namespace sample {

BakedUnit BakeUnit(const Unit& unit, const Sky& sky, int atlasSide) {
  BakedUnit b;
  b.unit = &unit;
  b.sky = sky;
  for (size_t s = 0; s < unit.storeys.size(); ++s) b.storeys.push_back(BuildStorey(unit, int(s)));
  // The pointers lead into the box vectors held by b.storeys, so those must not change from here
  // on; a copied BakedUnit would still point at the original's boxes.
  for (const StoreyGeometry& g : b.storeys) {
    b.firstBox.push_back(int(b.boxes.size()));
    for (const Box& box : g.boxes) b.boxes.push_back(&box);
  }
  // The density drops by 8% a try (40, 36.8, 33.86 and so on), and the first packing that fits the
  // height is kept.
  for (float density = 40;; density *= 0.92f) {
    b.atlas = PackAtlas(b.boxes, density, atlasSide);
    if (b.atlas.height <= atlasSide) break;
  }
  // Fixes the height whatever the packing used; this must happen before the light map takes its
  // size.
  b.atlas.height = atlasSide;
  b.light.width = b.atlas.width, b.light.height = b.atlas.height;
  b.light.day.assign(size_t(b.atlas.width * b.atlas.height), {0, 0, 0});
  b.light.night = b.light.day;
  for (size_t s = 0; s < b.storeys.size(); ++s)
    BakeStorey(b.storeys[s].boxes, b.storeys[s].lamps, b.atlas, b.firstBox[s], sky, b.light);

  // Exposure from the floors of the indoor rooms by day: their median should look mid-light.
  std::vector<float> lum;
  for (size_t i = 0; i < b.boxes.size(); ++i) {
    const Box& box = *b.boxes[i];
    // Chosen by finish, so the tops of painted walls and cabinets count beside the floors.
    if (box.surface.finish == Finish::Paint || box.surface.finish == Finish::Oak || box.surface.finish == Finish::Tile) {
      const FaceRect& r = b.atlas.rects[i * 6 + 3];
      for (int j = 0; j < r.nv; ++j)
        for (int k = 0; k < r.nu; ++k) {
          Rgb e = b.light.day[size_t((r.y + kPad + j) * b.atlas.width + r.x + kPad + k)];
          lum.push_back(0.2126f * e.r + 0.7152f * e.g + 0.0722f * e.b);
        }
    }
  }
  if (!lum.empty()) {
    std::nth_element(lum.begin(), lum.begin() + long(lum.size() / 2), lum.end());
    // A median of 1.6 gives an exposure of 2. The 1e-3 keeps a black room from dividing by zero,
    // and the result then stops at 40.
    b.exposure = std::clamp(3.2f / std::max(lum[lum.size() / 2], 1e-3f), 0.2f, 40.f);
  }
  return b;
}

Rgb SurfaceRadiance(const BakedUnit& b, int box, int face, V3 p, bool night) {
  const Box& bx = *b.boxes[size_t(box)];
  float tx, ty;
  b.atlas.TexelOf(box, face, p, bx, tx, ty);
  Rgb e = b.light.Sample(night ? b.light.night : b.light.day, tx, ty);
  Rgb a = DetailColour(bx.surface, p, face);
  Rgb em = Emission(bx.surface, night);
  // The outside is far brighter than the rooms; it is shown as a camera exposed for the rooms
  // would see it through a window, not burnt out.
  const float k = bx.surface.finish == Finish::Render ? 0.3183099f * 0.22f : 0.3183099f;
  return {a.r * e.r * k + em.r, a.g * e.g * k + em.g, a.b * e.b * k + em.b};
}

Image AtlasTexture(const BakedUnit& b, bool night) {
  Image img(b.atlas.width, b.atlas.height);
  std::fill(img.rgb.begin(), img.rgb.end(), uint8_t(128));
  for (size_t i = 0; i < b.boxes.size(); ++i)
    for (int face = 0; face < 6; ++face) {
      const FaceRect& r = b.atlas.rects[i * 6 + size_t(face)];
      FaceFrame fr = FrameOf(*b.boxes[i], face);
      for (int j = -kPad; j < r.nv + kPad; ++j)
        for (int k = -kPad; k < r.nu + kPad; ++k) {
          Rgb sum{0, 0, 0};
          for (int s = 0; s < 4; ++s) {  // 2 x 2 samples inside the texel
            // The clamp makes padding texels repeat the face's edge: for k = -1 both samples fall
            // below 0 and become 0.
            float fu = std::clamp((float(k) + 0.25f + 0.5f * float(s % 2)) / float(r.nu), 0.f, 1.f);
            float fv = std::clamp((float(j) + 0.25f + 0.5f * float(s / 2)) / float(r.nv), 0.f, 1.f);
            V3 p;
            p[fr.axis] = fr.plane;
            p[fr.ua] = fr.lo_u + fu * fr.ext_u;
            p[fr.va] = fr.lo_v + fv * fr.ext_v;
            // Tone mapped before averaging, so one very bright sample cannot swamp the other
            // three.
            Rgb c = ToneMap(SurfaceRadiance(b, int(i), face, p, night), b.exposure);
            sum.r += c.r / 4, sum.g += c.g / 4, sum.b += c.b / 4;
          }
          int x = r.x + kPad + k, y = r.y + kPad + j;
          if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
          uint8_t* px = img.At(x, y);
          px[0] = ToByte(sum.r), px[1] = ToByte(sum.g), px[2] = ToByte(sum.b);
        }
    }
  // The cap is one flat colour, used by the unit model for the tops of cut walls.
  const FaceRect& cap = b.atlas.Cap();
  for (int j = 0; j < cap.nv + 2 * kPad; ++j)
    for (int k = 0; k < cap.nu + 2 * kPad; ++k) {
      uint8_t* px = img.At(cap.x + k, cap.y + j);
      px[0] = 58, px[1] = 63, px[2] = 70;
    }
  return img;
}

}  // namespace sample

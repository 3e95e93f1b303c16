/*
 * Computes the light that falls on box faces and the colours those faces show. Boxes go into a
 * tree for ray casting, faces get rectangles in a shared atlas, and the bake fills those in two
 * passes: direct sun, sky and lamp light first, then one bounce that reads the first pass back
 * through the same face-to-texel mapping. Packing therefore comes before baking, and the first
 * pass must be smoothed and padded before the second starts. Random numbers are hashes of texel
 * and ray indices, so the result does not depend on how threads share the rows.
 */
#include "light.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace sample {
namespace {

constexpr float kPi = 3.14159265f;

uint32_t Hash(int x, int y, int seed = 0) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// Keeps 24 bits, which a float holds exactly, so the result lies in [0, 1) and cannot round up to
// 1.
float Rand01(int x, int y, int seed = 0) { return float(Hash(x, y, seed) & 0xffffff) / float(0x1000000); }

// Blends random values at the four surrounding grid corners. The smoothed fractions have zero
// slope at the corners, which hides the grid, and the result stays between 0 and 1.
float Noise(float x, float y, int seed) {
  int ix = int(std::floor(x)), iy = int(std::floor(y));
  float fx = x - float(ix), fy = y - float(iy);
  fx = fx * fx * (3 - 2 * fx), fy = fy * fy * (3 - 2 * fy);
  float a = Rand01(ix, iy, seed), b = Rand01(ix + 1, iy, seed), c = Rand01(ix, iy + 1, seed), d = Rand01(ix + 1, iy + 1, seed);
  return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
}

Rgb Scale(Rgb c, float s) { return {c.r * s, c.g * s, c.b * s}; }
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Lin(float r, float g, float b) { return {std::pow(r, 2.2f), std::pow(g, 2.2f), std::pow(b, 2.2f)}; }

// Grid lines of tiles or boards: 0 in a joint, 1 elsewhere.
float Joint(float a, float period, float width) {
  // A joint reaches `width` to both sides of a multiple of the period: 0.161 with period 0.16 is
  // 0.001 from its line, under 0.003, and gives 0.
  float f = a / period - std::floor(a / period);
  float d = std::min(f, 1 - f) * period;
  return d < width ? 0.f : 1.f;
}

}  // namespace

V3 FaceNormal(int face) {
  V3 n;
  n[face / 2] = face % 2 ? 1.f : -1.f;
  return n;
}

// Keeps a reference to `boxes`, so the caller's vector has to outlive the tracer and stay
// unchanged.
Tracer::Tracer(const std::vector<Box>& boxes) : boxes_(boxes) {
  for (size_t i = 0; i < boxes.size(); ++i) order_.push_back(int(i));
  nodes_.reserve(boxes.size() * 2 + 1);
  if (!boxes.empty()) Build(0, int(boxes.size()));
}

int Tracer::Build(int begin, int end) {
  Node n;
  n.lo = {1e30f, 1e30f, 1e30f}, n.hi = {-1e30f, -1e30f, -1e30f};
  for (int i = begin; i < end; ++i)
    for (int a = 0; a < 3; ++a) {
      n.lo[a] = std::min(n.lo[a], boxes_[size_t(order_[size_t(i)])].lo[a]);
      n.hi[a] = std::max(n.hi[a], boxes_[size_t(order_[size_t(i)])].hi[a]);
    }
  // The node is stored before its children, which puts the root at index 0, where the walks in
  // Cast and Inside start.
  int self = int(nodes_.size());
  nodes_.push_back(n);
  if (end - begin <= 4) {
    nodes_[size_t(self)].first = begin, nodes_[size_t(self)].count = end - begin;
    return self;
  }
  int axis = 0;
  for (int a = 1; a < 3; ++a)
    if (n.hi[a] - n.lo[a] > n.hi[axis] - n.lo[axis]) axis = a;
  int mid = (begin + end) / 2;
  // Splits at the median of the box centres (lo + hi is twice the centre). Only this range of
  // order_ is rearranged, so leaves already made keep their boxes, and halving keeps the tree
  // shallow for the walks' fixed stacks: 10 boxes become 5 and 5, then 2 and 3.
  std::nth_element(order_.begin() + begin, order_.begin() + mid, order_.begin() + end, [&](int x, int y) {
    return boxes_[size_t(x)].lo[axis] + boxes_[size_t(x)].hi[axis] < boxes_[size_t(y)].lo[axis] + boxes_[size_t(y)].hi[axis];
  });
  int left = Build(begin, mid);
  int right = Build(mid, end);
  nodes_[size_t(self)].left = left, nodes_[size_t(self)].right = right;
  return self;
}

// Finds the nearest box entered before `tMax`. On a miss hit.t is still set, to `tMax`, while box
// and face keep their old values.
bool Tracer::Cast(V3 o, V3 d, float tMax, Hit& hit) const {
  if (nodes_.empty()) return false;
  V3 inv{1 / d.x, 1 / d.y, 1 / d.z};
  float best = tMax;
  bool found = false;
  auto enter = [&](V3 lo, V3 hi, float& tEnter, float& tExit, int& axis) {
    tEnter = -1e30f, tExit = 1e30f, axis = 0;
    for (int a = 0; a < 3; ++a) {
      // A zero direction component makes inv infinite: between the two planes the limits become
      // -inf and +inf and do not constrain the ray, outside them both get the same sign and the
      // test fails.
      float ta = (lo[a] - o[a]) * inv[a], tb = (hi[a] - o[a]) * inv[a];
      if (ta > tb) std::swap(ta, tb);
      if (ta > tEnter) tEnter = ta, axis = a;
      tExit = std::min(tExit, tb);
    }
    return tEnter <= tExit && tExit > 0 && tEnter < best;
  };
  int stack[128];
  int top = 0;
  stack[top++] = 0;
  while (top) {
    const Node& n = nodes_[size_t(stack[--top])];
    float t0, t1;
    int axis;
    if (!enter(n.lo, n.hi, t0, t1, axis)) continue;
    if (n.count == 0) {
      stack[top++] = n.right;
      stack[top++] = n.left;
      continue;
    }
    for (int k = n.first; k < n.first + n.count; ++k) {
      int i = order_[size_t(k)];
      const Box& b = boxes_[size_t(i)];
      if (!enter(b.lo, b.hi, t0, t1, axis) || t0 <= 1e-4f) continue;  // a ray starting inside a box leaves it
      best = t0;
      hit.box = i;
      // A ray going down (d.y < 0) enters through the top, so axis 1 gives face 3, the one looking
      // towards +y.
      hit.face = axis * 2 + (d[axis] < 0 ? 1 : 0);
      found = true;
    }
  }
  hit.t = best;
  return found;
}

bool Tracer::Blocked(V3 origin, V3 dir, float tMax) const {
  Hit h;
  return Cast(origin, dir, tMax, h);
}

// The comparisons are strict, so a point exactly on a surface counts as outside. A box's interior
// lies within its node's bounds, so a node that fails can be dropped with its children.
bool Tracer::Inside(V3 p) const {
  auto contains = [&](V3 lo, V3 hi) {
    return p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y && p.z > lo.z && p.z < hi.z;
  };
  if (nodes_.empty()) return false;
  int stack[128];
  int top = 0;
  stack[top++] = 0;
  while (top) {
    const Node& n = nodes_[size_t(stack[--top])];
    if (!contains(n.lo, n.hi)) continue;
    if (n.count == 0) {
      stack[top++] = n.right;
      stack[top++] = n.left;
      continue;
    }
    for (int k = n.first; k < n.first + n.count; ++k)
      if (contains(boxes_[size_t(order_[size_t(k)])].lo, boxes_[size_t(order_[size_t(k)])].hi)) return true;
  }
  return false;
}

Rgb FlatColour(const Surface& s) {
  switch (s.finish) {
    case Finish::Oak: return Lin(0.62f, 0.45f, 0.30f);
    case Finish::Tile: return Lin(0.80f, 0.78f, 0.74f);
    case Finish::SmallTile: return Lin(0.86f, 0.88f, 0.88f);
    case Finish::Deck: return Lin(0.55f, 0.43f, 0.32f);
    case Finish::Rubber: return Lin(0.20f, 0.21f, 0.22f);
    case Finish::PoolTile: return Lin(0.88f, 0.90f, 0.90f);
    default: return s.colour;
  }
}

// Patterns follow world coordinates, not the box, so they run on across boxes that lie side by
// side. u and v are the same axes as in FrameOf.
Rgb DetailColour(const Surface& s, V3 p, int face) {
  int axis = face / 2;
  float u = axis == 0 ? p.z : p.x, v = axis == 1 ? p.z : p.y;
  Rgb base = FlatColour(s);
  switch (s.finish) {
    case Finish::Oak:
    case Finish::Deck: {
      float board = s.finish == Finish::Oak ? 0.16f : 0.14f;
      float row = std::floor(v / board);
      // Shifts a row by up to one board length, so that end joints do not line up from row to row.
      // With oak, v = 0.5 falls in row 3 (0.5 / 0.16 = 3.125).
      float along = u + Rand01(int(row), 7) * 1.3f;
      float plank = std::floor(along / 1.3f);
      float tone = 0.82f + 0.32f * Rand01(int(row), int(plank), 3);
      float grain = 0.9f + 0.1f * std::sin(along * 38 + Noise(along * 3, v * 20, 5) * 6);
      float joint = Joint(v, board, 0.003f) * Joint(along, 1.3f, 0.003f);
      return Scale(base, tone * grain * (0.35f + 0.65f * joint));
    }
    case Finish::Tile:
    case Finish::SmallTile:
    case Finish::PoolTile: {
      float size = s.finish == Finish::Tile ? 0.6f : s.finish == Finish::SmallTile ? 0.2f : 0.25f;
      float tone = 0.93f + 0.1f * Rand01(int(std::floor(u / size)), int(std::floor(v / size)), 11) +
                   0.04f * Noise(u * 8, v * 8, 2);
      bool joint = Joint(u, size, 0.003f) * Joint(v, size, 0.003f) == 0;
      Rgb grout = s.finish == Finish::PoolTile ? Lin(0.35f, 0.6f, 0.7f) : Scale(base, 0.6f);
      return joint ? grout : Scale(base, tone);
    }
    case Finish::Stone: return Scale(base, 0.9f + 0.15f * Noise(u * 4, v * 4, 9) + 0.05f * Noise(u * 30, v * 30, 4));
    case Finish::Rubber: return Scale(base, 0.85f + 0.4f * (Rand01(int(u * 200), int(v * 200), 6) > 0.93f));
    case Finish::Water: {
      float ripple = Noise(u * 3 + Noise(u, v, 1) * 2, v * 3, 8);
      return Mix(base, Lin(0.85f, 0.95f, 1.0f), 0.25f * ripple * ripple);
    }
    case Finish::Fabric: return Scale(base, 0.94f + 0.08f * Noise(u * 60, v * 60, 12));
    case Finish::Wood: return Scale(base, 0.9f + 0.1f * std::sin((u + v * 0.15f) * 45 + Noise(u * 4, v * 30, 3) * 5));
    case Finish::Leaf: return Scale(base, 0.55f + 0.8f * Noise(u * 14, v * 14, 13));
    case Finish::Facade: {  // storeys of 3.2 m, window bays of 1.8 m, balconies every other bay
      float fy = v / 3.2f - std::floor(v / 3.2f), fu = u / 1.8f - std::floor(u / 1.8f);
      // At v = 4.8 the storey fraction is 0.5, within the glass band; at v = 4.0 it is 0.25, which
      // is plain wall.
      bool glass = fy > 0.3f && fy < 0.92f && fu > 0.12f && fu < 0.88f;
      bool slab = fy < 0.08f;
      if (slab) return Scale(base, 1.1f);
      if (glass) return Mix(Lin(0.18f, 0.24f, 0.32f), Lin(0.55f, 0.65f, 0.78f), 0.35f * Noise(u * 0.3f, v * 0.3f, 21));
      return base;
    }
    case Finish::Grass: return Scale(base, 0.8f + 0.35f * Noise(u * 0.8f, v * 0.8f, 17) + 0.1f * Noise(u * 9, v * 9, 3));
    case Finish::Road: return Scale(base, 0.92f + 0.1f * Noise(u * 3, v * 3, 5));
    default: return base;
  }
}

Rgb Emission(const Surface& s, bool night) {
  if (s.finish != Finish::Lamp) return {0, 0, 0};
  return night ? Rgb{6.0f, 4.6f, 2.9f} : Rgb{0, 0, 0};
}

// Azimuth 0 points to +z and 90 to +x. Azimuth 90 with elevation 30 gives toSun (0.87, 0.5, 0), a
// unit vector as the cosine terms need.
Sky MakeSky(float azimuthDeg, float elevationDeg) {
  float a = azimuthDeg * kPi / 180, e = elevationDeg * kPi / 180;
  return {{std::sin(a) * std::cos(e), std::sin(e), std::cos(a) * std::cos(e)}, {5.2f, 4.7f, 4.0f}};
}

// `d` has to be a unit vector. The downward case returns first, so the powers of d.y below get no
// negative number.
Rgb Sky::Radiance(V3 d, bool night) const {
  if (night) {
    if (d.y < 0) return {0.004f, 0.004f, 0.006f};
    return Mix({0.025f, 0.02f, 0.018f}, {0.004f, 0.007f, 0.02f}, std::sqrt(d.y));
  }
  if (d.y < 0) return Scale(Lin(0.55f, 0.52f, 0.47f), 0.55f);
  Rgb horizon{0.95f, 0.97f, 1.02f}, zenith{0.25f, 0.42f, 0.85f};
  Rgb c = Mix(horizon, zenith, std::pow(d.y, 0.45f));
  // A broad glow, 1.5 extra straight at the sun and about 0.006 at 60 degrees from it. Direct
  // sunlight is added separately in BakeStorey.
  float glow = std::max(0.f, Dot(d, toSun));
  return Scale(c, 0.85f + 1.5f * std::pow(glow, 8.f));
}

FaceFrame FrameOf(const Box& b, int face) {
  FaceFrame f;
  f.axis = face / 2;
  f.ua = f.axis == 0 ? 2 : 0;
  f.va = f.axis == 1 ? 2 : 1;
  f.lo_u = b.lo[f.ua], f.lo_v = b.lo[f.va];
  f.ext_u = b.hi[f.ua] - b.lo[f.ua], f.ext_v = b.hi[f.va] - b.lo[f.va];
  f.plane = face % 2 ? b.hi[f.axis] : b.lo[f.axis];
  return f;
}

void Atlas::TexelOf(int box, int face, V3 p, const Box& b, float& tx, float& ty) const {
  const FaceRect& r = rects[size_t(box * 6 + face)];
  FaceFrame f = FrameOf(b, face);
  // Undoes the texel centres of ForEachTexel: with nu = 10, a point at a quarter of the extent
  // gives 2.5 - 0.5 = 2, the centre of texel 2. The clamp keeps the read on this face's own
  // texels.
  float fu = (p[f.ua] - f.lo_u) / f.ext_u * float(r.nu) - 0.5f;
  float fv = (p[f.va] - f.lo_v) / f.ext_v * float(r.nv) - 0.5f;
  tx = float(r.x + kPad) + std::clamp(fu, 0.f, float(r.nu - 1));
  ty = float(r.y + kPad) + std::clamp(fv, 0.f, float(r.nv - 1));
}

// Fills shelves from left to right, tallest rectangles first, so that little height is wasted on a
// shelf. The width is fixed and the height grows as needed.
Atlas PackAtlas(const std::vector<const Box*>& boxes, float density, int width) {
  Atlas atlas;
  atlas.width = width;
  atlas.rects.resize(boxes.size() * 6 + 1);
  atlas.rects.back() = {0, 0, 4, 4};  // the section colour of walls cut in the models
  std::vector<int> order{int(atlas.rects.size() - 1)};
  for (size_t i = 0; i + 1 < atlas.rects.size(); ++i) {
    FaceFrame f = FrameOf(*boxes[i / 6], int(i % 6));
    FaceRect& r = atlas.rects[i];
    r.nu = std::max(1, int(std::ceil(f.ext_u * density)));
    r.nv = std::max(1, int(std::ceil(f.ext_v * density)));
    // A face too long for the atlas gets coarser texels along u instead of being cut. With this
    // cap a padded rectangle fits on an empty shelf.
    r.nu = std::min(r.nu, width - 2 * kPad);
    order.push_back(int(i));
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return atlas.rects[size_t(a)].nv > atlas.rects[size_t(b)].nv; });
  int x = 0, y = 0, shelf = 0;
  for (int i : order) {
    FaceRect& r = atlas.rects[size_t(i)];
    int w = r.nu + 2 * kPad, h = r.nv + 2 * kPad;
    if (x + w > width) x = 0, y += shelf, shelf = 0;
    r.x = x, r.y = y;
    x += w;
    shelf = std::max(shelf, h);
  }
  atlas.height = y + shelf;
  return atlas;
}

Rgb LightMap::Sample(const std::vector<Rgb>& layer, float tx, float ty) const {
  int x0 = int(std::floor(tx)), y0 = int(std::floor(ty));
  float fx = tx - float(x0), fy = ty - float(y0);
  auto at = [&](int x, int y) {
    x = std::clamp(x, 0, width - 1), y = std::clamp(y, 0, height - 1);
    return layer[size_t(y * width + x)];
  };
  return Mix(Mix(at(x0, y0), at(x0 + 1, y0), fx), Mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx), fy);
}

namespace {

// Cosine-weighted direction around n, from a stratified pair.
V3 CosineDir(V3 n, float a, float b) {
  // Picks a point evenly on the unit disc and lifts it onto the hemisphere, which makes directions
  // as frequent as their cosine to n: a = 0.25 gives radius 0.5 and height 0.87.
  float r = std::sqrt(a), phi = 2 * kPi * b;
  V3 t = std::fabs(n.x) > 0.5f ? V3{0, 1, 0} : V3{1, 0, 0};
  V3 s = Normalize(V3{n.y * t.z - n.z * t.y, n.z * t.x - n.x * t.z, n.x * t.y - n.y * t.x});
  V3 w{n.y * s.z - n.z * s.y, n.z * s.x - n.x * s.z, n.x * s.y - n.y * s.x};
  return Normalize(s * (r * std::cos(phi)) + w * (r * std::sin(phi)) + n * std::sqrt(std::max(0.f, 1 - a)));
}

// Calls f(box, face, point, texel) from several threads, once for each texel inside the padding. f
// may write only to its own texel and must not throw, since an exception leaving a thread ends the
// program.
template <class F>
void ForEachTexel(const std::vector<Box>& boxes, const Atlas& atlas, int first, F&& f) {
  struct Row {
    int box, face, j;
  };
  std::vector<Row> rows;
  for (size_t i = 0; i < boxes.size(); ++i)
    for (int face = 0; face < 6; ++face)
      for (int j = 0; j < atlas.rects[(size_t(first) + i) * 6 + size_t(face)].nv; ++j) rows.push_back({int(i), face, j});
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t n; (n = next++) < rows.size();) {
      auto [i, face, j] = rows[n];
      const FaceRect& r = atlas.rects[(size_t(first) + size_t(i)) * 6 + size_t(face)];
      FaceFrame fr = FrameOf(boxes[size_t(i)], face);
      for (int k = 0; k < r.nu; ++k) {
        V3 p;
        p[fr.axis] = fr.plane;
        p[fr.ua] = fr.lo_u + (float(k) + 0.5f) / float(r.nu) * fr.ext_u;
        p[fr.va] = fr.lo_v + (float(j) + 0.5f) / float(r.nv) * fr.ext_v;
        f(i, face, p, size_t((r.y + kPad + j) * atlas.width + r.x + kPad + k));
      }
    }
  };
  std::vector<std::thread> pool;
  unsigned n = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned t = 0; t < n; ++t) pool.emplace_back(work);
  for (auto& t : pool) t.join();
}

// Blurs each face of the storey on its own (light does not bleed across corners or between
// boxes): `passes` box blurs `radius` texels each way, in rows then columns, which together come
// close to a Gaussian. Texels covered by another box (`open` 0) never add to their neighbours and
// take their neighbours' light, so that light seen from inside a wall does not show along its
// edges. Then the padding is filled from the edges for bilinear reads.
void SmoothFaces(std::vector<Rgb>& layer, const std::vector<uint8_t>& open, const Atlas& atlas, int first,
                 size_t boxes, int radius, int passes) {
  std::vector<Rgb> line;
  std::vector<float> weight;
  for (size_t i = 0; i < boxes; ++i)
    for (int face = 0; face < 6; ++face) {
      const FaceRect& r = atlas.rects[(size_t(first) + i) * 6 + size_t(face)];
      auto index = [&](int k, int j) { return size_t((r.y + kPad + j) * atlas.width + r.x + kPad + k); };
      // One row (along k) or one column (along j) at a time.
      auto blurLine = [&](int count, auto&& at) {
        line.assign(size_t(count), Rgb{0, 0, 0});
        weight.assign(size_t(count), 0);
        for (int x = 0; x < count; ++x)
          for (int d = -radius; d <= radius; ++d) {
            size_t t = at(std::clamp(x + d, 0, count - 1));
            float w = open[t] ? 1.f : 0.f;
            line[size_t(x)].r += layer[t].r * w, line[size_t(x)].g += layer[t].g * w, line[size_t(x)].b += layer[t].b * w;
            weight[size_t(x)] += w;
          }
        // Written back only after the whole line is summed, so the sums use unblurred values. A
        // covered texel takes its neighbours' light here but stays 0 in `open`; with no open texel
        // in reach it keeps its value.
        for (int x = 0; x < count; ++x)
          if (weight[size_t(x)] > 0) layer[at(x)] = Scale(line[size_t(x)], 1 / weight[size_t(x)]);
      };
      for (int pass = 0; pass < passes; ++pass) {
        for (int j = 0; j < r.nv; ++j) blurLine(r.nu, [&](int k) { return index(k, j); });
        for (int k = 0; k < r.nu; ++k) blurLine(r.nv, [&](int j) { return index(k, j); });
      }
      for (int j = -kPad; j < r.nv + kPad; ++j)
        for (int k = -kPad; k < r.nu + kPad; ++k)
          if (j < 0 || k < 0 || j >= r.nv || k >= r.nu)
            layer[index(k, j)] = layer[index(std::clamp(k, 0, r.nu - 1), std::clamp(j, 0, r.nv - 1))];
    }
}

}  // namespace

// `boxes` must be in the order in which they were packed from `first` on, and `map` must already
// have the atlas's size. Only this storey's rectangles are written, so storeys can share one map;
// rays meet only the boxes given here.
void BakeStorey(const std::vector<Box>& boxes, const std::vector<Light>& lamps, const Atlas& atlas, int first,
                const Sky& sky, LightMap& map) {
  Tracer tracer(boxes);
  // Stratified rays a texel, side x side: the sky seen through a window is a small part of the
  // hemisphere, so it takes many rays; the bounce light is smoother and is blurred more instead.
  const int skySide = 14, bounceSide = 9;
  // The direct light (sun, lamps) is exact and kept sharp; the sampled sky and bounce light are
  // kept apart so that their noise can be smoothed harder.
  const Rgb dark{0, 0, 0};
  std::vector<Rgb> sun(map.day.size(), dark), lamp(map.night.size(), dark), sky1(map.day.size(), dark);
  // Bytes rather than bool, whose vector packs bits: threads write neighbouring elements at once
  // and would then clash.
  std::vector<uint8_t> open(map.day.size());
  ForEachTexel(boxes, atlas, first, [&](int, int face, V3 p, size_t texel) {
    V3 n = FaceNormal(face);
    // Two millimetres off the face: enough to keep rays from meeting it again, and enough to land
    // inside a box that touches the face and covers it.
    V3 o = p + n * 2e-3f;
    open[texel] = !tracer.Inside(o);
    if (!open[texel]) return;  // its light comes from its neighbours
    Rgb day{0, 0, 0}, ambient{0, 0, 0}, night{0.004f, 0.004f, 0.005f};
    float c = Dot(n, sky.toSun);
    if (c > 0 && !tracer.Blocked(o, sky.toSun, 300)) day = Scale(sky.sun, c);
    // Directions already follow the cosine, so irradiance is pi times the mean radiance; a uniform
    // sky of 1 over the 196 rays adds up to pi.
    const float w = kPi / float(skySide * skySide);
    for (int a = 0; a < skySide; ++a)
      for (int b = 0; b < skySide; ++b) {
        float ja = Rand01(int(texel), a * skySide + b, 1), jb = Rand01(int(texel), a * skySide + b, 2);
        V3 d = CosineDir(n, (float(a) + ja) / skySide, (float(b) + jb) / skySide);
        Hit h;
        if (!tracer.Cast(o, d, 300, h)) {
          Rgb sk = sky.Radiance(d, false);
          ambient.r += sk.r * w, ambient.g += sk.g * w, ambient.b += sk.b * w;
        }
      }
    for (const Light& l : lamps) {
      V3 v = l.position - o;
      float r2 = Dot(v, v), r = std::sqrt(r2);
      V3 dir = v * (1 / r);
      float cl = Dot(n, dir);
      if (cl > 0 && !tracer.Blocked(o, dir, r - 0.01f)) {
        // The 0.2 keeps the falloff finite close to a lamp; at 1 m, facing it, the result is power
        // / 1.2.
        float e = l.power * cl / (r2 + 0.2f);
        night.r += e * 1.0f, night.g += e * 0.78f, night.b += e * 0.52f;
      }
    }
    sun[texel] = day;
    sky1[texel] = ambient;
    lamp[texel] = night;
  });
  // These calls also fill covered texels and padding, which the bounce pass may read, so they must
  // come before it.
  SmoothFaces(sun, open, atlas, first, boxes.size(), 1, 1);
  SmoothFaces(lamp, open, atlas, first, boxes.size(), 1, 1);
  SmoothFaces(sky1, open, atlas, first, boxes.size(), 1, 3);
  // One bounce, with the first pass lighting what the rays meet.
  std::vector<Rgb> bounceDay(map.day.size(), dark), bounceNight(map.night.size(), dark);
  ForEachTexel(boxes, atlas, first, [&](int, int face, V3 p, size_t texel) {
    if (!open[texel]) return;
    V3 n = FaceNormal(face);
    V3 o = p + n * 2e-3f;
    Rgb day{0, 0, 0}, night{0, 0, 0};
    for (int a = 0; a < bounceSide; ++a)
      for (int b = 0; b < bounceSide; ++b) {
        float ja = Rand01(int(texel), a * bounceSide + b, 3), jb = Rand01(int(texel), a * bounceSide + b, 4);
        V3 d = CosineDir(n, (float(a) + ja) / bounceSide, (float(b) + jb) / bounceSide);
        Hit h;
        // The sky was counted in the first pass; the ray still counts in the divisor as one that
        // brought nothing.
        if (!tracer.Cast(o, d, 300, h)) continue;
        const Box& hb = boxes[size_t(h.box)];
        float tx, ty;
        atlas.TexelOf(first + h.box, h.face, o + d * h.t, hb, tx, ty);
        Rgb alb = FlatColour(hb.surface);
        Rgb ed = map.Sample(sun, tx, ty), es = map.Sample(sky1, tx, ty), en = map.Sample(lamp, tx, ty);
        Rgb em = Emission(hb.surface, true);
        day.r += alb.r * (ed.r + es.r), day.g += alb.g * (ed.g + es.g), day.b += alb.b * (ed.b + es.b);
        // Reflected radiance is albedo times irradiance over pi, and that pi cancels against the
        // one in the sum over the hemisphere. Emission is already radiance, so it keeps the
        // factor.
        night.r += alb.r * en.r + em.r * kPi, night.g += alb.g * en.g + em.g * kPi, night.b += alb.b * en.b + em.b * kPi;
      }
    float k = 1.35f / float(bounceSide * bounceSide);  // the further bounces, roughly
    bounceDay[texel] = Scale(day, k);
    bounceNight[texel] = Scale(night, k);
  });
  // The bounce light changes slowly over a wall; its noise (a few of the rays meeting a sunlit
  // patch or not) is smoothed over about half a metre.
  SmoothFaces(bounceDay, open, atlas, first, boxes.size(), 3, 3);
  SmoothFaces(bounceNight, open, atlas, first, boxes.size(), 3, 3);
  for (size_t i = 0; i < boxes.size(); ++i)
    for (int face = 0; face < 6; ++face) {
      const FaceRect& r = atlas.rects[(size_t(first) + i) * 6 + size_t(face)];
      // The padding is included, so that the finished map can be read bilinearly up to the edges.
      for (int j = 0; j < r.nv + 2 * kPad; ++j)
        for (int k = 0; k < r.nu + 2 * kPad; ++k) {
          size_t t = size_t((r.y + j) * atlas.width + r.x + k);
          map.day[t] = {sun[t].r + sky1[t].r + bounceDay[t].r, sun[t].g + sky1[t].g + bounceDay[t].g,
                        sun[t].b + sky1[t].b + bounceDay[t].b};
          map.night[t] = {lamp[t].r + bounceNight[t].r, lamp[t].g + bounceNight[t].g, lamp[t].b + bounceNight[t].b};
        }
    }
}

// Compresses bright light so that it stays below 1: at exposure 1, an input of 1 becomes 0.5 and 4
// becomes 0.8.
Rgb ToneMap(Rgb c, float exposure) {
  auto f = [&](float x) {
    x *= exposure;
    return x / (1 + x);  // sunlit facades stay short of white
  };
  return {f(c.r), f(c.g), f(c.b)};
}

// Out-of-range light is clamped first. The curve is sRGB's, straight near black and a power above
// it; 0.5 becomes 188.
uint8_t ToByte(float linear) {
  float v = std::clamp(linear, 0.f, 1.f);
  v = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f;
  return uint8_t(std::lround(v * 255));
}

}  // namespace sample

/*
 * Turns a storey's rooms, openings and furniture into one flat list of axis-aligned boxes.
 * BuildStorey adds slabs, ceilings and lamps room by room, then derives the walls from the lines
 * that room edges share, then places the furniture through AddFurniture. All of it goes through
 * one Builder, whose current room and wall flag are stamped on the boxes it adds, so they have to
 * be set before the call. Heights count from the storey's own floor at y = 0, whichever storey it
 * is.
 */
#include "geometry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace sample {
namespace {

// In metres: thickness of a wall between two indoor rooms, thickness of an outer wall, thickness
// of floor and ceiling slabs, and height of a railing.
constexpr float kInner = 0.1f, kOuter = 0.2f, kSlab = 0.2f, kRailing = 1.05f;

Rgb Hex(const char* hex) { return ParseColour(hex); }

// Collects the boxes of one storey. room and wall describe whatever is being built at the moment,
// and Add copies them into the box.
struct Builder {
  StoreyGeometry out;
  int room = -1;
  bool wall = false;
  void Add(V3 lo, V3 hi, Surface s, bool inModel = true) {
    // Drops boxes thinner than 0.1 mm or turned inside out, so callers may pass empty spans, such
    // as the wall above an opening that reaches the top.
    if (hi.x - lo.x < 1e-4f || hi.y - lo.y < 1e-4f || hi.z - lo.z < 1e-4f) return;
    out.boxes.push_back({lo, hi, s, inModel, wall, room});
  }
};

// Furniture is modelled in its own frame: width along x, depth along z, front towards +z, origin at
// the centre of its footprint on the floor.
struct Piece {
  Builder& b;
  const Furniture& f;
  // Takes two opposite corners in the furniture's frame, turns them and moves them to the
  // furniture's place. Only x and z move; y is already the height above the floor.
  void Part(float x0, float y0, float z0, float x1, float y1, float z1, Surface s) {
    auto turn = [&](float x, float z) -> std::pair<float, float> {
      // Rounds to quarter turns, because boxes stay axis-aligned. The second % 4 brings negative
      // angles into range: -90 gives -1, then 3.
      switch ((int(std::lround(f.rot / 90)) % 4 + 4) % 4) {
        // A quarter turn sends the front, +z, to +x; case 3 sends it to -x.
        case 1: return {z, -x};
        case 2: return {-x, -z};
        case 3: return {-z, x};
        default: return {x, z};
      }
    };
    auto [ax, az] = turn(x0, z0);
    auto [bx, bz] = turn(x1, z1);
    // A turn can swap which corner is the lower one, so the bounds are sorted again; otherwise Add
    // would drop the box as inside out.
    b.Add({f.x + std::min(ax, bx), y0, f.z + std::min(az, bz)}, {f.x + std::max(ax, bx), y1, f.z + std::max(az, bz)}, s);
  }
};

// Builds one piece of furniture from boxes, chosen by its kind. A size given in the model counts
// just for the kinds that call size(), and a colour just for sofa, armchair, rug and bed cover;
// the rest have fixed measures and colours.
void AddFurniture(Builder& b, const Furniture& f, const Unit& unit) {
  Piece p{b, f};
  auto size = [&](float w, float d) { return f.size.value_or(std::array<float, 2>{w, d}); };
  Surface fabric{Finish::Fabric, f.colour.value_or(Hex("#8A8F94"))};
  Surface wood{Finish::Wood, Hex("#9A6B45")};
  Surface darkWood{Finish::Wood, Hex("#5B3D28")};
  Surface white{Finish::Porcelain, Hex("#F4F4F1")};
  Surface metal{Finish::Metal, Hex("#7E848A")};
  Surface black{Finish::Screen, Hex("#15171A")};
  Surface worktop{Finish::Stone, Hex("#D8D4CC")};
  Surface cabinet{Finish::Paint, Hex("#E9E6DF")};
  const std::string& k = f.kind;
  if (k == "sofa" || k == "armchair") {
    auto [w, d] = k == "sofa" ? size(2.0f, 0.9f) : size(0.85f, 0.85f);
    float hw = w / 2, hd = d / 2;
    p.Part(-hw, 0.08f, -hd, hw, 0.42f, hd, fabric);
    p.Part(-hw, 0.42f, -hd, hw, 0.85f, -hd + 0.22f, fabric);
    p.Part(-hw, 0.42f, -hd, -hw + 0.16f, 0.62f, hd, fabric);
    p.Part(hw - 0.16f, 0.42f, -hd, hw, 0.62f, hd, fabric);
    Surface cushion{Finish::Fabric, {fabric.colour.r * 1.15f, fabric.colour.g * 1.15f, fabric.colour.b * 1.15f}};
    // A sofa gets one cushion per full 0.8 m, but at least two: 2.0 m gives 2 and 2.6 m gives 3.
    int seats = k == "sofa" ? std::max(2, int(w / 0.8f)) : 1;
    // The two 0.16 m arms come off first: a 2.0 m sofa leaves 1.68 m, or 0.84 m a seat. Cushions
    // then stop 0.02 m short of each end of their span.
    float span = (w - 0.32f) / float(seats);
    for (int i = 0; i < seats; ++i)
      p.Part(-hw + 0.16f + span * float(i) + 0.02f, 0.42f, -hd + 0.22f, -hw + 0.16f + span * float(i + 1) - 0.02f, 0.52f,
             hd - 0.02f, cushion);
    p.Part(-hw, 0, -hd, -hw + 0.06f, 0.08f, -hd + 0.06f, darkWood);
    p.Part(hw - 0.06f, 0, hd - 0.06f, hw, 0.08f, hd, darkWood);
  } else if (k == "coffeetable") {
    p.Part(-0.55f, 0.36f, -0.3f, 0.55f, 0.42f, 0.3f, wood);
    p.Part(-0.5f, 0, -0.25f, 0.5f, 0.06f, 0.25f, darkWood);
    p.Part(-0.04f, 0.06f, -0.04f, 0.04f, 0.36f, 0.04f, darkWood);
  } else if (k == "rug") {
    auto [w, d] = size(2, 1.4f);
    p.Part(-w / 2, 0, -d / 2, w / 2, 0.012f, d / 2, {Finish::Fabric, f.colour.value_or(Hex("#B0A48F"))});
  } else if (k == "tvunit") {
    p.Part(-0.8f, 0.05f, -0.2f, 0.8f, 0.45f, 0.2f, darkWood);
    p.Part(-0.6f, 0.75f, -0.12f, 0.6f, 1.45f, -0.07f, black);
  } else if (k == "counter" || k == "island") {
    auto [w, d] = size(2.4f, 0.6f);
    float hw = w / 2, hd = d / 2;
    p.Part(-hw, 0.1f, -hd, hw, 0.86f, hd, cabinet);
    p.Part(-hw, 0, -hd + 0.05f, hw, 0.1f, hd - 0.05f, {Finish::Paint, Hex("#3A3A3A")});
    p.Part(-hw - 0.01f, 0.86f, -hd - 0.01f, hw + 0.01f, 0.9f, hd + 0.02f, worktop);
    if (k == "counter") {
      p.Part(-hw * 0.4f - 0.3f, 0.9f, -0.15f, -hw * 0.4f + 0.3f, 0.905f, 0.2f, black);  // hob
      // Starts inside the worktop and ends 1 mm above it, so its top is not level with the
      // worktop's and stays visible.
      p.Part(hw * 0.35f - 0.3f, 0.88f, -0.15f, hw * 0.35f + 0.3f, 0.901f, 0.2f, metal);  // sink
      p.Part(-hw, 1.5f, -hd, hw, 2.2f, -hd + 0.35f, cabinet);
      // A glowing strip under the wall cupboard. It adds no entry to out.lamps; BuildStorey makes
      // those from the rooms.
      p.Part(-hw, 1.48f, -hd + 0.0f, hw, 1.5f, -hd + 0.33f, {Finish::Lamp, Hex("#FFF1D6")});
    }
  } else if (k == "fridge") {
    p.Part(-0.35f, 0, -0.33f, 0.35f, 1.85f, 0.33f, {Finish::Metal, Hex("#C9CDD1")});
    p.Part(0.22f, 0.9f, 0.33f, 0.25f, 1.4f, 0.36f, metal);
  } else if (k == "dining") {
    auto [w, d] = size(1.4f, 0.85f);
    p.Part(-w / 2, 0.72f, -d / 2, w / 2, 0.76f, d / 2, wood);
    for (float sx : {-1.f, 1.f})
      for (float sz : {-1.f, 1.f})
        p.Part(sx * (w / 2 - 0.08f) - 0.03f, 0, sz * (d / 2 - 0.08f) - 0.03f, sx * (w / 2 - 0.08f) + 0.03f, 0.72f,
               sz * (d / 2 - 0.08f) + 0.03f, darkWood);
    Surface seat{Finish::Fabric, Hex("#C7BBA8")};
    int n = std::max(f.chairs, 2);
    // The first side takes the odd chair: 5 chairs are split 3 and 2.
    int perSide = (n + 1) / 2;
    for (int i = 0; i < n; ++i) {
      float side = i < perSide ? -1.f : 1.f;
      int j = i < perSide ? i : i - perSide;
      int count = i < perSide ? perSide : n - perSide;
      // Centres the chairs in equal shares of the table's width: three at a 1.4 m table sit at
      // -0.47, 0 and 0.47.
      float cx = -w / 2 + w * (float(j) + 0.5f) / float(count);
      // The seat centre is 0.2 m out from the table and the seat reaches 0.21 m, so its edge goes
      // 1 cm under the top.
      float cz = side * (d / 2 + 0.2f);
      p.Part(cx - 0.21f, 0.42f, cz - 0.21f, cx + 0.21f, 0.47f, cz + 0.21f, seat);
      // The backrest goes on the side away from the table, which is why it follows the sign of
      // side.
      float back = cz + side * 0.19f;
      p.Part(cx - 0.21f, 0.47f, std::min(back, back + side * 0.04f), cx + 0.21f, 0.9f, std::max(back, back + side * 0.04f), wood);
      p.Part(cx - 0.03f, 0, cz - 0.03f, cx + 0.03f, 0.42f, cz + 0.03f, darkWood);
    }
  } else if (k == "bed") {
    auto [w, d] = size(1.6f, 2.0f);
    float hw = w / 2, hd = d / 2;
    p.Part(-hw, 0.1f, -hd, hw, 0.35f, hd, wood);
    p.Part(-hw + 0.03f, 0.35f, -hd + 0.05f, hw - 0.03f, 0.56f, hd - 0.03f, {Finish::Fabric, Hex("#F2EFE8")});
    p.Part(-hw + 0.02f, 0.5f, -hd + 0.55f, hw - 0.02f, 0.6f, hd - 0.01f, fabric);  // cover
    // Stands behind the footprint, so a bed takes up 6 cm more at the head than its size says.
    p.Part(-hw, 0.1f, -hd - 0.06f, hw, 1.05f, -hd, darkWood);                         // headboard
    int pillows = w > 1.2f ? 2 : 1;
    for (int i = 0; i < pillows; ++i) {
      // Each pillow gets an equal share of the width less 0.1 m at either side: at 1.6 m two
      // shares of 0.7 m, each pillow 0.64 m wide.
      float x0 = -hw + 0.1f + (w - 0.2f) * float(i) / float(pillows);
      p.Part(x0 + 0.03f, 0.56f, -hd + 0.1f, x0 + (w - 0.2f) / float(pillows) - 0.03f, 0.68f, -hd + 0.45f,
             {Finish::Fabric, Hex("#FFFFFF")});
    }
  } else if (k == "nightstand") {
    p.Part(-0.22f, 0, -0.2f, 0.22f, 0.5f, 0.2f, wood);
    p.Part(-0.08f, 0.5f, -0.08f, 0.08f, 0.78f, 0.08f, {Finish::Lamp, Hex("#FFE8C2")});
  } else if (k == "wardrobe") {
    auto [w, d] = size(1.6f, 0.6f);
    p.Part(-w / 2, 0, -d / 2, w / 2, 2.2f, d / 2, {Finish::Wood, Hex("#D8C7AE")});
    // Puts a handle in the middle of each half: -0.4 and 0.4 for 1.6 m. The 0.01 keeps rounding
    // from letting in a third.
    for (float x = -w / 2 + w / 4; x < w / 2 - 0.01f; x += w / 2)
      p.Part(x - 0.02f, 0.9f, d / 2, x + 0.02f, 1.3f, d / 2 + 0.02f, metal);
  } else if (k == "desk") {
    p.Part(-0.6f, 0.72f, -0.3f, 0.6f, 0.75f, 0.3f, wood);
    p.Part(-0.6f, 0, -0.3f, -0.56f, 0.72f, 0.3f, darkWood);
    p.Part(0.56f, 0, -0.3f, 0.6f, 0.72f, 0.3f, darkWood);
    p.Part(-0.25f, 0.75f, -0.25f, 0.25f, 1.08f, -0.22f, black);
    // The chair is part of the desk and reaches z = 0.75, well past the desk top's edge at 0.3, so
    // leave floor free in front.
    p.Part(-0.22f, 0.42f, 0.35f, 0.22f, 0.48f, 0.75f, {Finish::Fabric, Hex("#3C4A57")});
    p.Part(-0.22f, 0.48f, 0.71f, 0.22f, 0.95f, 0.75f, {Finish::Fabric, Hex("#3C4A57")});
    p.Part(-0.03f, 0, 0.52f, 0.03f, 0.42f, 0.58f, metal);
  } else if (k == "toilet") {
    p.Part(-0.19f, 0, -0.1f, 0.19f, 0.42f, 0.3f, white);
    p.Part(-0.22f, 0.42f, -0.25f, 0.22f, 0.8f, -0.08f, white);
  } else if (k == "vanity") {
    auto [w, d] = size(0.8f, 0.5f);
    p.Part(-w / 2, 0.3f, -d / 2, w / 2, 0.85f, d / 2, {Finish::Wood, Hex("#7D5A3C")});
    p.Part(-w / 2 + 0.1f, 0.85f, -d / 2 + 0.08f, w / 2 - 0.1f, 0.9f, d / 2 - 0.05f, white);
    p.Part(-w / 2, 1.1f, -d / 2, w / 2, 1.9f, -d / 2 + 0.02f, {Finish::Frosted, Hex("#C9D6DD")});
  } else if (k == "shower") {
    p.Part(-0.45f, 0, -0.45f, 0.45f, 0.05f, 0.45f, white);
    p.Part(-0.45f, 0.05f, 0.43f, 0.45f, 2.0f, 0.45f, {Finish::Frosted, Hex("#DCE8EC")});
    p.Part(-0.05f, 1.9f, -0.45f, 0.05f, 1.95f, -0.2f, metal);
  } else if (k == "bathtub") {
    p.Part(-0.85f, 0, -0.38f, 0.85f, 0.55f, 0.38f, white);
    // The tub is a solid block, so the water has to rise 1 cm above its rim to be seen.
    p.Part(-0.75f, 0.5f, -0.3f, 0.75f, 0.56f, 0.3f, {Finish::Water, Hex("#BFD9E0")});
  } else if (k == "plant") {
    p.Part(-0.17f, 0, -0.17f, 0.17f, 0.4f, 0.17f, {Finish::Stone, Hex("#8B6F5A")});
    p.Part(-0.25f, 0.4f, -0.25f, 0.25f, 1.25f, 0.25f, {Finish::Leaf, Hex("#3F6B35")});
    p.Part(-0.15f, 1.25f, -0.15f, 0.15f, 1.5f, 0.15f, {Finish::Leaf, Hex("#4E7F3F")});
  } else if (k == "lounger") {
    p.Part(-0.32f, 0.25f, -0.95f, 0.32f, 0.35f, 0.95f, {Finish::Wood, Hex("#A57C55")});
    p.Part(-0.3f, 0.35f, -0.9f, 0.3f, 0.42f, 0.5f, {Finish::Fabric, Hex("#F1EDE4")});
    p.Part(-0.3f, 0.35f, 0.5f, 0.3f, 0.75f, 0.9f, {Finish::Fabric, Hex("#F1EDE4")});
    p.Part(-0.3f, 0, -0.9f, 0.3f, 0.25f, -0.85f, darkWood);
    p.Part(-0.3f, 0, 0.85f, 0.3f, 0.25f, 0.9f, darkWood);
  } else if (k == "outdoortable") {
    p.Part(-0.45f, 0.7f, -0.45f, 0.45f, 0.74f, 0.45f, {Finish::Wood, Hex("#A57C55")});
    p.Part(-0.04f, 0, -0.04f, 0.04f, 0.7f, 0.04f, metal);
    for (float s : {-1.f, 1.f}) {
      p.Part(s * 0.7f - 0.2f, 0.42f, -0.2f, s * 0.7f + 0.2f, 0.46f, 0.2f, {Finish::Wood, Hex("#A57C55")});
      p.Part(s * 0.7f - 0.03f, 0, -0.03f, s * 0.7f + 0.03f, 0.42f, 0.03f, metal);
    }
  } else if (k == "stairs") {
    auto [w, d] = size(1.0f, 2.0f);
    int steps = 14;
    // The last step ends level with the next storey's floor: a storey height of 2.8 m gives 14
    // rises of 0.2 m. Steps are solid down to the floor and climb towards +z.
    float rise = unit.storeyHeight / float(steps), run = d / float(steps);
    for (int i = 0; i < steps; ++i)
      p.Part(-w / 2, 0, -d / 2 + run * float(i), w / 2, rise * float(i + 1), -d / 2 + run * float(i + 1), wood);
  } else if (k == "reception") {
    auto [w, d] = size(2.4f, 0.7f);
    p.Part(-w / 2, 0, -d / 2, w / 2, 1.1f, d / 2, {Finish::Wood, Hex("#6E4B33")});
    p.Part(-w / 2 - 0.02f, 1.1f, -d / 2 - 0.02f, w / 2 + 0.02f, 1.14f, d / 2 + 0.02f, worktop);
  } else if (k == "treadmill") {
    p.Part(-0.4f, 0, -0.9f, 0.4f, 0.2f, 0.9f, {Finish::Rubber, Hex("#26292C")});
    p.Part(-0.4f, 0.2f, 0.75f, -0.35f, 1.3f, 0.8f, metal);
    p.Part(0.35f, 0.2f, 0.75f, 0.4f, 1.3f, 0.8f, metal);
    p.Part(-0.4f, 1.2f, 0.7f, 0.4f, 1.4f, 0.9f, black);
  } else if (k == "bench") {
    p.Part(-0.15f, 0.4f, -0.6f, 0.15f, 0.48f, 0.6f, {Finish::Fabric, Hex("#1F2326")});
    p.Part(-0.05f, 0, -0.5f, 0.05f, 0.4f, 0.5f, metal);
  } else if (k == "rack") {
    auto [w, d] = size(2.0f, 0.5f);
    p.Part(-w / 2, 0, -d / 2, w / 2, 0.08f, d / 2, metal);
    p.Part(-w / 2, 0.6f, -d / 2, w / 2, 0.65f, d / 2, metal);
    for (int i = 0; i < 6; ++i) {
      // Six weights make five gaps: on a 2 m rack they run from -0.85 to 0.85, 0.34 m apart.
      float x = -w / 2 + 0.15f + float(i) * (w - 0.3f) / 5;
      p.Part(x - 0.06f, 0.65f, -0.08f, x + 0.06f, 0.8f, 0.08f, black);
    }
  } else if (k == "pool") {
    // The size is that of the water; the stone rim adds 0.3 m on every side. Nothing is sunk into
    // the floor, so the water lies 1 cm above the rim's slab.
    auto [w, d] = size(10, 5.6f);
    p.Part(-w / 2 - 0.3f, 0, -d / 2 - 0.3f, w / 2 + 0.3f, 0.06f, d / 2 + 0.3f, {Finish::Stone, Hex("#E4DED2")});
    p.Part(-w / 2, 0.06f, -d / 2, w / 2, 0.07f, d / 2, {Finish::Water, Hex("#5FB4C9")});
  } else {
    // A misspelt kind stops the run instead of leaving a gap in the room.
    throw std::runtime_error("unknown furniture kind \"" + k + "\"");
  }
}

// One side of a room's rectangle, lying on a plan line and running from a0 to a1 along it.
struct Edge {
  float a0, a1;
  int room;
  int side;  // -1: the room lies on the lower side of the line, +1 on the upper
};

}  // namespace

V3 Normalize(V3 v) {
  float l = std::sqrt(Dot(v, v));
  // A zero vector comes back unchanged rather than divided by zero.
  return l > 0 ? v * (1 / l) : v;
}

// Names must match exactly; an unknown one throws, as an unknown furniture kind does.
Finish FloorFinish(const std::string& name) {
  static const std::map<std::string, Finish> names = {
      {"oak", Finish::Oak},     {"tile", Finish::Tile},     {"smalltile", Finish::SmallTile},
      {"deck", Finish::Deck},   {"stone", Finish::Stone},   {"rubber", Finish::Rubber},
      {"pooltile", Finish::PoolTile}};
  auto it = names.find(name);
  if (it == names.end()) throw std::runtime_error("unknown floor \"" + name + "\"");
  return it->second;
}

StoreyGeometry BuildStorey(const Unit& unit, int storeyIndex) {
  // at() throws for an index outside the unit's storeys.
  const Storey& s = unit.storeys.at(size_t(storeyIndex));
  const float h = unit.ceilingHeight;
  Builder b;
  Surface outside{Finish::Render, ParseColour("#D8D2C6")};
  for (size_t i = 0; i < s.rooms.size(); ++i) {
    const Room& r = s.rooms[i];
    b.room = int(i);
    Surface floor{FloorFinish(r.floor), {1, 1, 1}};
    // The slab hangs below y = 0, so its top is the level that furniture and walls build on.
    b.Add({r.rect.x0, -kSlab, r.rect.z0}, {r.rect.x1, 0, r.rect.z1}, floor);
    if (!r.outdoor) {
      // Ceilings and lamp panels stay out of the model, which is seen from above, but are still in
      // the list for the bake.
      b.Add({r.rect.x0, h, r.rect.z0}, {r.rect.x1, h + kSlab, r.rect.z1}, {Finish::Ceiling, ParseColour("#F4F2EC")}, false);
      // Half the panel's side: a fifth of the room's shorter side, at most 0.5. A room 1.5 m wide
      // gets a 0.6 m panel, one 3 m wide a 1 m panel.
      float lamp = std::min(0.5f, std::min(r.rect.Width(), r.rect.Depth()) * 0.2f);
      b.Add({r.rect.Cx() - lamp, h - 0.05f, r.rect.Cz() - lamp}, {r.rect.Cx() + lamp, h, r.rect.Cz() + lamp},
            {Finish::Lamp, ParseColour("#FFF4DE")}, false);
      // The light point hangs 0.2 m below the panel's underside, and its power grows with the
      // floor: 12 square metres give 1.82.
      b.out.lamps.push_back({{r.rect.Cx(), h - 0.25f, r.rect.Cz()}, 1.1f + r.rect.Area() * 0.06f});
    }
  }

  // Walls: every room edge lies on a plan line; pieces of a line are split where edges begin and
  // end, and each piece gets a wall by what lies on its two sides.
  for (int axis = 0; axis < 2; ++axis) {  // 0: lines x = c (walls along z); 1: lines z = c
    // Keyed in whole millimetres, so edges of neighbouring rooms that differ by a rounding error
    // still meet on one line.
    std::map<long, std::vector<Edge>> lines;
    for (size_t i = 0; i < s.rooms.size(); ++i) {
      const Rect& r = s.rooms[i].rect;
      if (axis == 0) {
        // A room lies above its x0 line and below its x1 line, hence the signs.
        lines[std::lround(r.x0 * 1000)].push_back({r.z0, r.z1, int(i), +1});
        lines[std::lround(r.x1 * 1000)].push_back({r.z0, r.z1, int(i), -1});
      } else {
        lines[std::lround(r.z0 * 1000)].push_back({r.x0, r.x1, int(i), +1});
        lines[std::lround(r.z1 * 1000)].push_back({r.x0, r.x1, int(i), -1});
      }
    }
    for (auto& [key, edges] : lines) {
      float c = float(key) / 1000;
      std::vector<float> cuts;
      for (const Edge& e : edges) cuts.insert(cuts.end(), {e.a0, e.a1});
      // The ends of openings are cuts too, so a piece lies either wholly inside an opening or
      // wholly outside it.
      for (const Opening& o : s.openings)
        if (o.alongZ == (axis == 0) && std::fabs(o.line - c) < 1e-3f)
          cuts.insert(cuts.end(), {o.centre - o.width / 2, o.centre + o.width / 2});
      std::sort(cuts.begin(), cuts.end());
      // Between neighbouring cuts nothing changes on either side. With a room at 0 to 4 below and
      // one at 0 to 2.5 above, the cuts 0, 0, 2.5, 4, 4 give an inner wall up to 2.5 and an outer
      // wall from there to 4.
      for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        float a0 = cuts[k], a1 = cuts[k + 1];
        // Rooms that share a corner yield the same cut twice; such empty pieces are skipped.
        if (a1 - a0 < 1e-3f) continue;
        float mid = (a0 + a1) / 2;
        int below = -1, above = -1;
        // The middle of the piece is tested, as its ends lie on the edges' own ends, where
        // rounding could decide either way.
        for (const Edge& e : edges)
          if (e.a0 < mid && mid < e.a1) (e.side < 0 ? below : above) = e.room;
        auto indoor = [&](int r) { return r >= 0 && !s.rooms[size_t(r)].outdoor; };
        auto outdoor = [&](int r) { return r >= 0 && s.rooms[size_t(r)].outdoor; };
        // A stretch of the line between two rooms that do not touch it.
        if (below < 0 && above < 0) continue;
        if (outdoor(below) && outdoor(above)) continue;
        const Opening* gap = nullptr;
        for (const Opening& o : s.openings)
          if (o.alongZ == (axis == 0) && std::fabs(o.line - c) < 1e-3f && o.centre - o.width / 2 < mid &&
              mid < o.centre + o.width / 2)
            gap = &o;
        // Thickness and which side of the line it takes.
        float t0 = 0, t1 = 0, height = h;
        bool railing = false;
        if (indoor(below) && indoor(above)) {
          // An inner wall straddles the line and takes 5 cm from each room.
          t0 = -kInner / 2, t1 = kInner / 2;
        } else if (indoor(below) || indoor(above)) {
          bool roomBelow = indoor(below);
          // An outer wall lies wholly outside the indoor room, which keeps its full size: a room
          // ending at x = 4 gets a wall from 4.0 to 4.2. Next to an outdoor room it stands on that
          // room's floor.
          t0 = roomBelow ? 0 : -kOuter, t1 = roomBelow ? kOuter : 0;
        } else {  // an outdoor room against nothing
          bool roomBelow = outdoor(below);
          t0 = roomBelow ? 0 : -0.06f, t1 = roomBelow ? 0.06f : 0;
          height = kRailing;
          railing = true;
        }
        // The room whose paint and number the wall gets. Between two indoor rooms it is the lower
        // one, for both faces; for a railing one of the two is -1, so max picks the real room.
        int wallRoom = indoor(below) ? below : indoor(above) ? above : std::max(below, above);
        b.room = wallRoom;
        // Pieces reach past their ends to close the corners, except into an opening.
        auto openingEdge = [&](float a) {
          for (const Opening& o : s.openings)
            if (o.alongZ == (axis == 0) && std::fabs(o.line - c) < 1e-3f &&
                (std::fabs(o.centre - o.width / 2 - a) < 1e-3f || std::fabs(o.centre + o.width / 2 - a) < 1e-3f))
              return true;
          return false;
        };
        float ext = t1 - t0;
        // Reaching out by the wall's own thickness fills the square where two walls meet at a
        // corner.
        float e0 = a0 - (openingEdge(a0) ? 0 : ext), e1 = a1 + (openingEdge(a1) ? 0 : ext);
        // An outside wall is two layers: the room's paint inside, the facade outside.
        bool facade = !railing && !(indoor(below) && indoor(above));
        // The middle of the wall, where paint and facade meet: 0.1 for a wall from 0 to 0.2.
        float split = indoor(below) ? t0 + (t1 - t0) / 2 : t1 - (t1 - t0) / 2;
        // Adds a stretch of wall between two heights. It reads e0 and e1 when called, so changes
        // to them must come before the call, and it sets b.wall just for its own boxes.
        auto wall = [&](float y0, float y1, Surface surf) {
          b.wall = true;
          auto layer = [&](float a, float z, Surface sf) {
            if (axis == 0)
              b.Add({c + a, y0, e0}, {c + z, y1, e1}, sf);
            else
              b.Add({e0, y0, c + a}, {e1, y1, c + z}, sf);
          };
          // Other finishes, such as the stone of a window sill, go through the whole thickness in
          // one layer.
          if (facade && surf.finish == Finish::Paint) {
            bool inBelow = indoor(below);
            layer(inBelow ? t0 : split, inBelow ? split : t1, surf);
            layer(inBelow ? split : t0, inBelow ? t1 : split, outside);
          } else {
            layer(t0, t1, surf);
          }
          b.wall = false;
        };
        Rgb paint = wallRoom >= 0 && !s.rooms[size_t(wallRoom)].outdoor ? s.rooms[size_t(wallRoom)].wall : outside.colour;
        Surface wallSurface{Finish::Paint, paint};
        if (railing) {
          wall(0, height - 0.05f, {Finish::Frosted, ParseColour("#B8C8CF")});
          wall(height - 0.05f, height, {Finish::Metal, ParseColour("#55595E")});
        } else if (!gap) {
          // Runs from the underside of the floor slab to the top of the ceiling slab, so the
          // slabs' edges do not show outside.
          wall(-kSlab, h + kSlab, wallSurface);
        } else {
          // Undoes the reach past the ends, which would matter where a room's edge cuts an opening
          // in two.
          e0 = a0, e1 = a1;
          // A door with its sill at 0 still gets this part: a threshold as deep as the slab,
          // closing the floor under the wall.
          wall(-kSlab, gap->sill, wallSurface);
          wall(gap->head, h + kSlab, wallSurface);
          if (!gap->door) {  // a frame and a sill that catch the light
            wall(gap->sill - 0.02f, gap->sill + 0.02f, {Finish::Stone, ParseColour("#E8E4DC")});
          }
        }
      }
    }
  }
  for (const Furniture& f : s.furniture) {
    // Furniture carries the number of its own room, not that of the last wall built.
    b.room = f.room;
    AddFurniture(b, f, unit);
  }
  return b.out;
}

}  // namespace sample

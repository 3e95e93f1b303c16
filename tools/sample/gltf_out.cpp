/*
 * Writes a baked unit as a glTF file and a binary file beside it. LevelMesh turns a storey's boxes
 * into faces that point into the baked atlas, and Buffer gathers vertices, indices and animation
 * keys into one run of bytes, handing back the numbers by which the JSON refers to them.
 * WriteUnitGltf nests the levels, adds markers and mirror floors and makes the clips that lift
 * levels away. The JSON is put together last, once the buffer has stopped growing.
 */
#include "gltf_out.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace sample {
namespace {

using nlohmann::json;

constexpr float kLift = 5;       // model units: above what the viewer frames
constexpr float kWallCut = 1.5f;  // metres

// Everything added is appended, and the index returned stays valid, since views and accessors are
// not removed or reordered. Views start at multiples of 4 bytes, as glTF asks for floats and
// 32-bit indices.
struct Buffer {
  std::string bytes;
  json views = json::array(), accessors = json::array();

  template <class T>
  int View(const std::vector<T>& data, int target) {
    while (bytes.size() % 4) bytes.push_back('\0');
    size_t offset = bytes.size();
    bytes.append(reinterpret_cast<const char*>(data.data()), data.size() * sizeof(T));
    json v = {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", data.size() * sizeof(T)}};
    // A target of 0 leaves the key out; the animation keys use this, as they are not vertex or
    // index data.
    if (target) v["target"] = target;
    views.push_back(v);
    return int(views.size() - 1);
  }
  int Floats(const std::vector<float>& data, int components, int target, bool bounds) {
    int view = View(data, target);
    static const char* types[] = {"", "SCALAR", "VEC2", "VEC3", "VEC4"};
    json a = {{"bufferView", view}, {"componentType", 5126}, {"count", data.size() / size_t(components)},
              {"type", types[components]}};
    // glTF requires min and max for positions and for animation times, so those callers ask for
    // them.
    if (bounds) {
      std::vector<float> lo(size_t(components), 1e30f), hi(size_t(components), -1e30f);
      for (size_t i = 0; i < data.size(); ++i) {
        lo[i % size_t(components)] = std::min(lo[i % size_t(components)], data[i]);
        hi[i % size_t(components)] = std::max(hi[i % size_t(components)], data[i]);
      }
      a["min"] = lo, a["max"] = hi;
    }
    accessors.push_back(a);
    return int(accessors.size() - 1);
  }
  int Indices(const std::vector<uint32_t>& data) {
    int view = View(data, 34963);
    accessors.push_back({{"bufferView", view}, {"componentType", 5125}, {"count", data.size()}, {"type", "SCALAR"}});
    return int(accessors.size() - 1);
  }
};

struct MeshData {
  std::vector<float> pos, nrm, uv;
  std::vector<uint32_t> idx;
  // Each quad has four vertices of its own, so faces meeting at an edge keep separate normals and
  // atlas places. The third quad of a mesh starts at 8 and gets indices 8, 9, 10 and 8, 10, 11.
  void Quad(const V3 (&c)[4], V3 n, const float (&uvs)[8]) {
    uint32_t base = uint32_t(pos.size() / 3);
    for (int i = 0; i < 4; ++i) {
      pos.insert(pos.end(), {c[i].x, c[i].y, c[i].z});
      nrm.insert(nrm.end(), {n.x, n.y, n.z});
      uv.insert(uv.end(), {uvs[2 * i], uvs[2 * i + 1]});
    }
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  // Appends the mesh's data to the buffer at every call, so a mesh used by several nodes is
  // written once and shared by its index.
  json Primitive(Buffer& buf, int material) const {
    return {{"attributes",
             {{"POSITION", buf.Floats(pos, 3, 34962, true)},
              {"NORMAL", buf.Floats(nrm, 3, 34962, false)},
              {"TEXCOORD_0", buf.Floats(uv, 2, 34962, false)}}},
            {"indices", buf.Indices(idx)},
            {"material", material}};
  }
};

// Builds one storey around (cx, cz), in model units, with its floor at y = 0; the level's node
// supplies the height.
MeshData LevelMesh(const BakedUnit& b, int storey, float scale, float cx, float cz) {
  MeshData m;
  const float w = float(b.atlas.width), h = float(b.atlas.height);
  int first = b.firstBox[size_t(storey)];
  const auto& boxes = b.storeys[size_t(storey)].boxes;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& box = boxes[i];
    // Skipped boxes still count in i, which keeps the index into the atlas right.
    if (!box.inModel) continue;
    // Walls stop at the cut, showing a section colour on top.
    float top = box.wall ? std::min(box.hi.y, kWallCut) : box.hi.y;
    // Wall parts that begin above the cut, such as those over a door, disappear entirely.
    if (top <= box.lo.y + 1e-4f) continue;
    Box cut = box;
    cut.hi.y = top;
    for (int face = 0; face < 6; ++face) {
      if (face == 2) continue;  // undersides are never seen
      FaceFrame f = FrameOf(cut, face);
      const FaceRect& r = box.wall && face == 3 && top < box.hi.y ? b.atlas.Cap()
                                                                  : b.atlas.rects[size_t(first + int(i)) * 6 + size_t(face)];
      // The atlas holds the light for the uncut wall, so a cut face uses just the lower part of
      // its rectangle instead of squeezing in the whole. A wall from -0.2 to 2.8 cut at 1.5 uses
      // 1.7 / 3.0, about 0.57.
      float vShare = f.va == 1 ? (top - box.lo.y) / (box.hi.y - box.lo.y) : 1;
      V3 c[4];
      float uvs[8];
      const float su[4] = {0, 1, 1, 0}, sv[4] = {0, 0, 1, 1};
      for (int k = 0; k < 4; ++k) {
        V3 p;
        p[f.axis] = f.plane;
        p[f.ua] = f.lo_u + su[k] * f.ext_u;
        p[f.va] = f.lo_v + sv[k] * f.ext_v;
        c[k] = {(p.x - cx) * scale, p.y * scale, (p.z - cz) * scale};
        // kPad skips the padding, so the face spans just its own texels.
        uvs[2 * k] = (float(r.x + kPad) + su[k] * float(r.nu)) / w;
        uvs[2 * k + 1] = (float(r.y + kPad) + sv[k] * vShare * float(r.nv)) / h;
      }
      m.Quad(c, FaceNormal(face), uvs);
    }
  }
  return m;
}

// Eight triangles join two tips, 1.4 r above and below the centre, to a square ring of radius r.
// The texture coordinates are constant, as the marker's material has no texture.
MeshData Diamond(float r) {
  MeshData m;
  const V3 tip[2] = {{0, r * 1.4f, 0}, {0, -r * 1.4f, 0}};
  const V3 ring[4] = {{r, 0, 0}, {0, 0, r}, {-r, 0, 0}, {0, 0, -r}};
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 4; ++i) {
      V3 a = tip[t], b = ring[i], c = ring[(i + 1) % 4];
      V3 e1 = b - a, e2 = c - a;
      V3 n = Normalize({e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x});
      uint32_t base = uint32_t(m.pos.size() / 3);
      for (V3 p : {a, b, c}) {
        m.pos.insert(m.pos.end(), {p.x, p.y, p.z});
        m.nrm.insert(m.nrm.end(), {n.x, n.y, n.z});
        m.uv.insert(m.uv.end(), {0.5f, 0.5f});
      }
      m.idx.insert(m.idx.end(), {base, base + 1, base + 2});
    }
  return m;
}

}  // namespace

// Rooms under 3 square metres get no marker. Positions are relative to the level's node and
// centred on the unit's footprint, as LevelMesh is.
std::vector<Marker> LevelMarkers(const Unit& unit, int storey, float scale) {
  Rect f = unit.Footprint();
  std::vector<Marker> out;
  for (const Room& r : unit.storeys[size_t(storey)].rooms)
    if (r.rect.Area() >= 3)
      out.push_back({r.name, {(r.rect.Cx() - f.Cx()) * scale, 1.9f * scale, (r.rect.Cz() - f.Cz()) * scale}});
  return out;
}

void WriteUnitGltf(const BakedUnit& b, float scale, const ModelNames& names, const std::string& gltfPath) {
  const Unit& unit = *b.unit;
  Rect fp = unit.Footprint();
  Buffer buf;
  json meshes = json::array(), nodes = json::array();
  const int levels = int(unit.storeys.size());
  // Meshes: one per level, then the marker and the mirror floor.
  for (int s = 0; s < levels; ++s)
    meshes.push_back({{"name", "Level" + std::to_string(s)},
                      {"primitives", {LevelMesh(b, s, scale, fp.Cx(), fp.Cz()).Primitive(buf, 0)}}});
  // Levels were added first, so mesh s is level s and the marker and mirror follow them.
  int markerMesh = int(meshes.size());
  meshes.push_back({{"name", "Marker"}, {"primitives", {Diamond(0.22f * scale).Primitive(buf, 1)}}});
  int mirrorMesh = int(meshes.size());
  {
    MeshData m;
    // The mirror reaches 0.6 m past the footprint and lies 2 cm under the 0.2 m floor slab.
    float hw = (fp.Width() / 2 + 0.6f) * scale, hd = (fp.Depth() / 2 + 0.6f) * scale, y = -0.22f * scale;
    V3 c[4] = {{-hw, y, -hd}, {hw, y, -hd}, {hw, y, hd}, {-hw, y, hd}};
    float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    m.Quad(c, {0, 1, 0}, uvs);
    meshes.push_back({{"name", "Mirror"}, {"primitives", {m.Primitive(buf, 2)}}});
  }

  // The child numbers here are fixed: Unit is 0, Model 1, Floors 2 and the first level 3. A node
  // put in between would break them.
  nodes.push_back({{"name", "Unit"}, {"children", {1}}});
  nodes.push_back({{"name", "Model"}, {"children", {2}}});
  nodes.push_back({{"name", "Floors"}, {"children", {3}}});
  std::vector<int> levelNode;
  for (int s = 0; s < levels; ++s) {
    int self = int(nodes.size());
    levelNode.push_back(self);
    nodes.push_back({{"name", "Level" + std::to_string(s)}, {"mesh", s}});
    // Each level is a child of the one below, so a single storey height is enough: level 2 ends up
    // two storeys high.
    if (s > 0) nodes[size_t(self)]["translation"] = {0, unit.storeyHeight * scale, 0};
    // These rely on the two pushes that follow coming next and in this order.
    int info = self + 1, mirror = self + 2;
    nodes.push_back({{"name", "Info" + std::to_string(s)}});
    nodes.push_back({{"name", "Mirror" + std::to_string(s)}, {"mesh", mirrorMesh}});
    json markers = json::array();
    for (const Marker& m : LevelMarkers(unit, s, scale)) {
      markers.push_back(int(nodes.size()));
      nodes.push_back({{"name", "Marker " + m.room},
                       {"mesh", markerMesh},
                       {"translation", {m.position.x, m.position.y, m.position.z}}});
    }
    // glTF does not allow an empty list of children.
    if (!markers.empty()) nodes[size_t(info)]["children"] = markers;
    // The node pushed next is either Top or, on the next pass, the level above. With three markers
    // on level 0, nodes 3 to 8 are taken and level 1 is 9.
    int next = int(nodes.size());
    if (s + 1 == levels) nodes.push_back({{"name", "Top"}});
    nodes[size_t(self)]["children"] = {next, info, mirror};
  }
  // Floor step k lifts level k (and the levels it carries) up out of sight; the others rest.
  json animations = json::array();
  const float rest = unit.storeyHeight * scale;
  // Adds a clip of 0.4 s that moves level lift up by kLift and holds the other upper levels at
  // rest. Level 0 stays put, and -1 matches no level, so nothing is lifted.
  auto clip = [&](const std::string& name, int lift) {
    json channels = json::array(), samplers = json::array();
    for (int s = 1; s < levels; ++s) {
      float to = s == lift ? rest + kLift : rest;
      int input = buf.Floats({0.f, 0.4f}, 1, 0, true);
      int output = buf.Floats({0, rest, 0, 0, to, 0}, 3, 0, false);
      samplers.push_back({{"input", input}, {"output", output}, {"interpolation", "LINEAR"}});
      channels.push_back(
          {{"sampler", samplers.size() - 1}, {"target", {{"node", levelNode[size_t(s)]}, {"path", "translation"}}}});
    }
    if (channels.empty()) {  // a one-level unit still answers its triggers
      int input = buf.Floats({0.f, 0.4f}, 1, 0, true);
      int output = buf.Floats({0, 0, 0, 0, 0, 0}, 3, 0, false);
      samplers.push_back({{"input", input}, {"output", output}, {"interpolation", "LINEAR"}});
      channels.push_back({{"sampler", 0}, {"target", {{"node", levelNode[0]}, {"path", "translation"}}}});
    }
    animations.push_back({{"name", name}, {"channels", channels}, {"samplers", samplers}});
  };
  // Floor k shows levels 0 to k - 1. With two levels, Floor1 lifts level 1 off level 0, and Floor2
  // matches no level and shows both.
  for (int k = 1; k <= levels; ++k) clip("Floor" + std::to_string(k), k);
  clip("FloorAll", -1);
  clip("FloorReset", -1);

  json doc = {
      {"asset", {{"version", "2.0"}, {"generator", "orvanta-sample"}}},
      {"scene", 0},
      {"scenes", {{{"nodes", {0}}}}},
      {"nodes", nodes},
      {"meshes", meshes},
      {"materials",
       {{{"name", names.material}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 1, 1, 1}}}}},
        {{"name", "Marker"}, {"pbrMetallicRoughness", {{"baseColorFactor", {0.96, 0.62, 0.12, 1}}}}},
        {{"name", "Mirror"}, {"pbrMetallicRoughness", {{"baseColorFactor", {0.72, 0.8, 0.86, 1}}}}}}},
      {"animations", animations},
      {"buffers", {{{"uri", names.binFile}, {"byteLength", buf.bytes.size()}}}},
      {"bufferViews", buf.views},
      {"accessors", buf.accessors},
  };
  WriteFile(gltfPath, doc.dump(1) + "\n");
  // The JSON refers to the binary by the same name, so the two files must stay in one folder.
  WriteFile((std::filesystem::path(gltfPath).parent_path() / names.binFile).string(), buf.bytes);
}

}  // namespace sample

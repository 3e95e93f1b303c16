/*
 * Renders a panorama from the middle of each tour room by tracing rays through the baked unit, and
 * places buttons towards the doorways that lead on. Each picture is turned to the arrival view,
 * and the button angles are measured from that same view, so the two must change together.
 * WriteTours drives it all: view, picture, two halves, then buttons. Package tours get a folder
 * with a manifest, while built-in tours are gathered into one scene file at the end.
 */
#include "tours_out.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

namespace sample {
namespace {

using nlohmann::json;

constexpr float kPi = 3.14159265f;
constexpr float kEye = 1.5f;
// Buttons hang at this distance from the eye, however far off the door is.
constexpr float kButtonDistance = 4;
constexpr float kFloorsBelow = 36;  // metres of building under the units, for the view down

// Rounds down rather than towards zero, so negative input also lands between 0 and 1: -0.25 gives
// 0.75.
float Fract(float x) { return x - std::floor(x); }
// A repeatable scatter value: the same cell gives the same number, so neighbouring rays agree on
// what they see and all threads draw the same view.
float Hash1(float x) { return Fract(std::sin(x * 127.1f) * 43758.5453f); }

// What is seen through a window: sky, a skyline of blocks on the horizon and the ground below.
Rgb Outside(const Sky& sky, V3 d) {
  float az = std::atan2(d.x, d.z);
  // Splits the horizon into 90 blocks of 4 degrees, each with its own height and tone.
  float block = std::floor((az + kPi) / (2 * kPi) * 90);
  // Keeps the blocks between 0.015 and 0.085 radians high, about 1 to 5 degrees.
  float skyline = 0.015f + 0.07f * Hash1(block) * Hash1(block * 0.37f + 3);
  // Rounding can push d.y slightly past 1, where asin would give NaN.
  float elev = std::asin(std::clamp(d.y, -1.f, 1.f));
  Rgb haze{0.78f, 0.82f, 0.88f};
  if (elev > 0 && elev < skyline) {  // distant towers with rows of windows
    float rows = Fract(elev * 400) < 0.35f ? 0.75f : 1.0f;
    float tone = 0.55f + 0.25f * Hash1(block * 1.7f);
    return {haze.r * tone * rows, haze.g * tone * rows, haze.b * tone * rows * 1.05f};
  }
  if (elev >= 0) {
    Rgb s = sky.Radiance(d, false);
    float sun = Dot(d, sky.toSun);
    // A disc of about 1.8 degrees round the sun's direction; both vectors need unit length for the
    // test to hold.
    if (sun > 0.9995f) return {40, 36, 30};
    return s;
  }
  // Length of the ray down to the ground: at d.y -0.5 it is 72 m. The lower bound keeps rays near
  // the horizon from dividing by zero.
  float dist = kFloorsBelow / std::max(-d.y, 1e-3f);
  float gx = d.x * dist, gz = d.z * dist;
  // A 60 m grid with roads 7.2 m wide; the trees below fill cells of 6 m.
  bool road = Fract(gx / 60) < 0.12f || Fract(gz / 60) < 0.12f;
  bool tree = Hash1(std::floor(gx / 6) * 13 + std::floor(gz / 6)) > 0.55f;
  Rgb ground = road ? Rgb{0.32f, 0.32f, 0.33f} : tree ? Rgb{0.12f, 0.22f, 0.09f} : Rgb{0.25f, 0.36f, 0.16f};
  // Distance fades the ground into the haze, with about 37 percent of its own colour left at 900
  // m, so it meets the skyline without a hard edge.
  float f = std::exp(-dist / 900);
  float lit = 4.5f;
  return {ground.r * lit * f + haze.r * (1 - f), ground.g * lit * f + haze.g * (1 - f), ground.b * lit * f + haze.b * (1 - f)};
}

// The middle of the picture looks along yaw, and v runs from straight up at 0 to straight down at
// 1. With yaw 0 the centre looks along +z and u 0.75 along +x.
V3 Direction(float u, float v, float yaw) {
  float phi = (u - 0.5f) * 2 * kPi + yaw, theta = (0.5f - v) * kPi;
  return {std::sin(phi) * std::cos(theta), std::sin(theta), std::cos(phi) * std::cos(theta)};
}

// Accepts the two rooms in either order. The reference points into the storey, which must outlive
// it.
const Opening& DoorBetween(const Storey& s, int a, int b, const std::string& what) {
  for (const Opening& o : s.openings)
    if (o.door && o.rooms.size() == 2 && ((o.rooms[0] == a && o.rooms[1] == b) || (o.rooms[0] == b && o.rooms[1] == a)))
      return o;
  throw std::runtime_error(what + ": no doorway between the rooms");
}

std::string Fixed(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", double(v));
  return buf;
}

// Goes through text so that the JSON holds the short decimal: 0.1f stored directly would widen to
// 0.10000000149.
json Num(float v) { return json::parse(Fixed(v)); }

// yaw is in degrees and relative to the arrival view, y is relative to the eye. A yaw of 90 puts
// the button at x 4, z 0.
json MoveButton(int j, const std::string& label, float yaw, float y, bool builtIn, int destination) {
  float rad = yaw * kPi / 180;
  json button = {{"name", "Button"},
                 {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"offset", {0, 0}}, {"size", {-20, -20}}}}};
  json onClick = json::array();
  json trigger = {{"type", "EventTrigger"}};
  // Only built-in tours get callbacks; a package's button keeps an empty onClick list and no
  // trigger entries. The click takes the destination room, the gaze callback the button's own
  // number j.
  if (builtIn) {
    onClick = {"MainMenuManager.PlaySound(0)", "VirtualTourManager.ButtonMovingRoom(" + std::to_string(destination) + ")"};
    trigger["entries"] = json::array(
        {json{{"type", "Enter"}, {"callback", {"VirtualTourManager.OnGazeButtonSelectRoom(" + std::to_string(j) + ")"}}},
         json{{"type", "Exit"}, {"callback", {"VirtualTourManager.OnGazePointerExit()"}}}});
  }
  button["components"] = json::array({json{{"type", "Image"}, {"color", "#1F6F78"}}, json{{"type", "Button"}, {"onClick", onClick}}, trigger});
  json text = {{"type", "Text"}, {"text", "Go to " + label}, {"fontSize", 40}, {"color", "#FFFFFF"}};
  button["children"] = json::array({json{{"name", "Label"},
                                         {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}}},
                                         {"components", json::array({text})}}});
  json frame = {{"name", "Frame"},
                {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}}},
                {"components", json::array({json{{"type", "Image"}, {"color", "#00000088"}, {"hitTarget", false}}})}};
  json loading = {{"name", "Loading"},
                  {"active", false},
                  {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"offset", {0, 0}}, {"size", {-20, -20}}}},
                  {"components", json::array({json{{"type", "Image"}, {"color", "#FFFFFF55"}, {"hitTarget", false}},
                                              json{{"type", "PanelGroup"}, {"alpha", 0}, {"interactable", false}, {"blocksInput", false}},
                                              json{{"type", "AppearFade"}, {"fadeInSeconds", 3}, {"holdSeconds", 600}, {"fadeOutSeconds", 0.2}}})}};
  // The scale turns 340 by 130 units into 1.36 by 0.52 in the scene.
  return {{"name", "Move" + std::to_string(j)},
          {"rect", {{"size", {340, 130}}}},
          {"transform",
           {{"position", {Num(kButtonDistance * std::sin(rad)), Num(y), Num(kButtonDistance * std::cos(rad))}},
            {"euler", {0, Num(yaw), 0}},
            {"scale", {0.004, 0.004, 0.004}}}},
          {"components", json::array({json{{"type", "Canvas"}, {"worldSpace", true}}})},
          {"children", json::array({frame, button, loading})}};
}

// Where a doorway's move button stands, seen from the eye: the middle of the door opening.
V3 DoorCentre(const Opening& door) {
  // A door running along z has its fixed coordinate in x, and the other way round.
  return door.alongZ ? V3{door.line, 0, door.centre} : V3{door.centre, 0, door.line};
}

}  // namespace

// The angle in radians from the eye to the door that leads on. It starts with the first move and
// prefers the next room in tour order, where the last room wraps to the first. A room without
// moves looks along +z.
float ArrivalView(const Tour& tour, size_t r, const Storey& storey, V3 eye, const std::string& what) {
  const TourRoom& tr = tour.rooms[r];
  if (tr.moves.empty()) return 0;
  std::string onward = tr.moves[0];
  for (const std::string& m : tr.moves)
    if (m == tour.rooms[(r + 1) % tour.rooms.size()].name) onward = m;
  const Opening& door = DoorBetween(storey, storey.RoomIndex(tr.name), storey.RoomIndex(onward), what + " to " + onward);
  V3 c = DoorCentre(door);
  return std::atan2(c.x - eye.x, c.z - eye.z);
}

// Traces the first storey only, in two passes: a coarse one to choose the exposure, then the full
// picture on all cores.
Image RenderPanorama(const BakedUnit& b, V3 eye, float yaw, int width, int height) {
  const StoreyGeometry& g = b.storeys[0];
  Tracer tracer(g.boxes);
  // A ray that hits nothing within 500 m has left through a window and takes its colour from
  // Outside.
  auto radiance = [&](V3 d) {
    Hit h;
    if (!tracer.Cast(eye, d, 500, h)) return Outside(b.sky, d);
    V3 p = eye + d * h.t;
    return SurfaceRadiance(b, h.box, h.face, p, false);
  };
  // Exposure from a small version of the view, so that each room looks its best.
  std::vector<float> lum;
  // 15 rows of 64 samples, 960 in all. Each is taken linear, before tone mapping, as the exposure
  // is what they decide.
  for (int j = 8; j < 128; j += 8)
    for (int i = 0; i < 256; i += 4) {
      Rgb c = radiance(Direction((float(i) + 0.5f) / 256, (float(j) + 0.5f) / 128, yaw));
      lum.push_back(0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b);
    }
  // The median ignores a few extreme samples such as the sun, which would drag an average up and
  // darken the room. nth_element finds it without a full sort.
  std::nth_element(lum.begin(), lum.begin() + long(lum.size() / 2), lum.end());
  // Brings the median to 0.55: a median of 0.11 gives an exposure of 5. The inner bound avoids
  // dividing by zero in a black view, the outer ones limit the correction.
  float exposure = std::clamp(0.55f / std::max(lum[lum.size() / 2], 1e-4f), 0.1f, 200.f);
  Image img(width, height);
  std::atomic<int> next{0};
  auto work = [&] {
    // The atomic counter hands each row to one thread, so the writes never overlap and need no
    // lock. Slow rows do not hold up the others.
    for (int j; (j = next++) < height;)
      for (int i = 0; i < width; ++i) {
        Rgb sum{0, 0, 0};
        for (int s = 0; s < 2; ++s) {
          float o = s == 0 ? 0.25f : 0.75f;
          // Two samples on the pixel's diagonal, tone mapped before averaging so that one very
          // bright sample cannot swamp the other along a window edge.
          Rgb c = ToneMap(radiance(Direction((float(i) + o) / float(width), (float(j) + o) / float(height), yaw)), exposure);
          sum.r += c.r / 2, sum.g += c.g / 2, sum.b += c.b / 2;
        }
        uint8_t* px = img.At(i, j);
        px[0] = ToByte(sum.r), px[1] = ToByte(sum.g), px[2] = ToByte(sum.b);
      }
  };
  std::vector<std::thread> pool;
  // The library may report 0 cores when it cannot tell, and one worker is still needed.
  unsigned n = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned t = 0; t < n; ++t) pool.emplace_back(work);
  // The workers use this function's locals by reference, so all have to end before it returns.
  for (auto& t : pool) t.join();
  return img;
}

void WriteTours(const Development& dev, const std::map<std::string, BakedUnit>& baked, const std::string& sampleDir,
                PanoramaSize size, int q) {
  json builtInObjects = json::array(), builtInAssets = json::object();
  for (size_t t = 0; t < dev.tours.size(); ++t) {
    const Tour& tour = dev.tours[t];
    const BakedUnit& b = baked.at(tour.unit);
    const Storey& storey = b.unit->storeys[0];
    const bool builtIn = tour.package.empty();
    const std::string dir = builtIn ? sampleDir + "/main/tour/" : sampleDir + "/packages/VirtualTour/" + tour.package + "/";
    json rooms = json::array();
    json manifest = json::array();
    if (!builtIn)
      manifest.push_back({{"name", "objectmoveroom" + tour.package}, {"kind", "template"}, {"file", "objectmoveroom.json"}});
    for (size_t r = 0; r < tour.rooms.size(); ++r) {
      const TourRoom& tr = tour.rooms[r];
      std::string what = tour.name + ", " + tr.name;
      int self = storey.RoomIndex(tr.name);
      const Rect& rect = storey.rooms[size_t(self)].rect;
      // The same eye point serves the view, the picture and the button angles.
      V3 eye{rect.Cx(), kEye, rect.Cz()};
      std::fprintf(stderr, "rendering %s\n", what.c_str());
      // The panorama is turned so that a visitor arriving in the room faces the way on.
      const float view = ArrivalView(tour, r, storey, eye, what);
      Image pano = RenderPanorama(b, eye, view, size.width, size.height);
      // The two halves, left for the sphere's first material and right for its second.
      for (int half = 0; half < 2; ++half) {
        Image part(size.width / 2, size.height);
        // Copied row by row, since a half's rows are shorter than the panorama's; a pixel is 3
        // bytes.
        for (int y = 0; y < size.height; ++y)
          std::copy_n(pano.At(half * size.width / 2, y), size_t(size.width / 2) * 3, part.At(0, y));
        // Built-in tours share one folder, so their names carry the tour's number; a package has
        // its own folder and needs only the room.
        std::string file = builtIn ? "tour" + std::to_string(t) + "_room" + std::to_string(r) + "_tex" + std::to_string(half + 1) + ".jpg"
                                   : "room" + std::to_string(r) + "_tex" + std::to_string(half + 1) + ".jpg";
        WriteJpeg(dir + file, part, q);
        std::string entry = tour.package + "room" + std::to_string(r) + "tex" + std::to_string(half + 1);
        if (builtIn)
          builtInAssets["tour" + std::to_string(t) + "_room" + std::to_string(r) + "_tex" + std::to_string(half + 1)] =
              {{"type", "Texture"}, {"file", "tour/" + file}};
        else
          manifest.push_back({{"name", entry}, {"kind", "texture"}, {"file", file}});
      }
      json moves = json::array();
      for (size_t j = 0; j < tr.moves.size(); ++j) {
        // Two different numberings: target is the room's index in the storey and finds the
        // doorway, destination its index in the tour and goes into the button.
        int target = storey.RoomIndex(tr.moves[j]);
        int destination = -1;
        for (size_t k = 0; k < tour.rooms.size(); ++k)
          if (tour.rooms[k].name == tr.moves[j]) destination = int(k);
        if (target < 0 || destination < 0) throw std::runtime_error(what + ": \"" + tr.moves[j] + "\" is not a room of the tour");
        const Opening& door = DoorBetween(storey, self, target, what + " to " + tr.moves[j]);
        V3 c = DoorCentre(door);
        float dx = c.x - eye.x, dz = c.z - eye.z;
        // Subtracting the view matches the turned picture, and remainder picks the shorter way
        // round: a door at 170 degrees seen from a view of -170 gives -20, not 340.
        float yaw = std::remainder(std::atan2(dx, dz) - view, 2 * kPi) * 180 / kPi;
        float dist = std::sqrt(dx * dx + dz * dz);
        // Follows the line of sight to a point 1.05 m up in the doorway, carried to the button's
        // distance. A door 2 m away gives -0.9; one 0.5 m away would give -3.6 and is held at
        // -1.4.
        float y = std::clamp(kButtonDistance * (1.05f - kEye) / std::max(dist, 0.5f), -1.4f, 0.f);
        moves.push_back(MoveButton(int(j), tr.moves[j], yaw, y, builtIn, destination));
      }
      // Rooms start inactive, with names numbered in tour order, the numbering that destination
      // uses.
      rooms.push_back({{"name", "Room" + std::to_string(r)}, {"active", false}, {"children", moves}});
    }
    if (builtIn) {
      builtInObjects.push_back({{"name", "MoveRoomTour" + std::to_string(t)}, {"children", rooms}});
    } else {
      WriteFile(dir + "objectmoveroom.json", json{{"children", rooms}}.dump(1) + "\n");
      WriteFile(dir + "manifest.json", json{{"entries", manifest}}.dump(2) + "\n");
    }
  }
  // Written even without built-in tours, then with empty lists.
  json doc = {{"under", "VirtualTourSystem/ListVirtualTour"}, {"assets", builtInAssets}, {"objects", builtInObjects}};
  WriteFile(sampleDir + "/main/tour_rooms.json", doc.dump(1) + "\n");
}

}  // namespace sample

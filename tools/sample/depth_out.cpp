/*
 * Writes one 16-bit depth picture per tour room, seen from the middle of the room. WriteDepth
 * builds the ground storey's boxes once per tour, TraceDepth casts a ray through them for each
 * pixel and WritePng16 encodes the result. Built-in tours gather in one asset list written at the
 * end. A package tour has its own manifest changed in place instead, so that manifest must exist
 * beforehand.
 */
#include "depth_out.h"

#include <png.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

#include "geometry.h"
#include "image_io.h"
#include "light.h"
#include "tours_out.h"

namespace sample {
namespace {

using nlohmann::json;

constexpr float kPi = 3.14159265f;
constexpr float kEye = 1.5f;  // as the panoramas

// Grey samples top to bottom; linear, so that the file holds the numbers as they are.
void WritePng16(const std::string& path, const std::vector<uint16_t>& mm, int width, int height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_LINEAR_Y;
  // The first call has no buffer and only reports the size needed; the second encodes into a
  // buffer of that size and sets `size` to the bytes really used.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, mm.data(), 0, nullptr))
    throw std::runtime_error(path + ": cannot be encoded");
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, mm.data(), 0, nullptr))
    throw std::runtime_error(path + ": cannot be encoded");
  bytes.resize(size);
  WriteFile(path, bytes);
}

// The middle column looks along `yaw` (radians, 0 towards +z) and the top row looks up. With yaw
// 0, a column a quarter of the way across has u = 0.25, so phi = -pi/2 and the ray points to -x,
// west.
std::vector<uint16_t> TraceDepth(const StoreyGeometry& g, V3 eye, float yaw) {
  Tracer tracer(g.boxes);
  std::vector<uint16_t> mm(size_t(kDepthWidth) * kDepthHeight);
  // Hands each row to exactly one thread, so the threads write to separate parts of `mm` and need
  // no lock. A thread stops once it draws a number past the last row.
  std::atomic<int> next{0};
  auto work = [&] {
    for (int j; (j = next++) < kDepthHeight;)
      for (int i = 0; i < kDepthWidth; ++i) {
        float u = (float(i) + 0.5f) / kDepthWidth, v = (float(j) + 0.5f) / kDepthHeight;
        float phi = (u - 0.5f) * 2 * kPi + yaw, theta = (0.5f - v) * kPi;
        V3 d{std::sin(phi) * std::cos(theta), std::sin(theta), std::cos(phi) * std::cos(theta)};
        Hit h;
        // `d` has unit length, so the hit's `t` is in metres: 2.5 is stored as 2500. A ray that
        // meets nothing within 60 m stores 0.
        float metres = tracer.Cast(eye, d, 60, h) ? h.t : 0;
        mm[size_t(j) * kDepthWidth + size_t(i)] = uint16_t(std::lround(std::min(metres * 1000, 65535.f)));
      }
  };
  std::vector<std::thread> pool;
  // hardware_concurrency may return 0 when the count is unknown; one thread must still run.
  unsigned n = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned t = 0; t < n; ++t) pool.emplace_back(work);
  for (auto& t : pool) t.join();
  return mm;
}

// Keeps a package's other entries and puts the rooms' depth entries in.
void AddToManifest(const std::string& dir, const std::string& package, size_t rooms) {
  std::ifstream in(dir + "manifest.json");
  if (!in) throw std::runtime_error(dir + "manifest.json: missing; write the tours first");
  json manifest = json::parse(in);
  json kept = json::array();
  // Entries whose names end in "depth" are dropped before the new ones are added, so a second run
  // replaces them instead of doubling them.
  for (const json& e : manifest.at("entries")) {
    const std::string name = e.at("name");
    if (name.size() < 5 || name.compare(name.size() - 5, 5, "depth") != 0) kept.push_back(e);
  }
  for (size_t r = 0; r < rooms; ++r)
    kept.push_back({{"name", package + "room" + std::to_string(r) + "depth"},
                    {"kind", "texture"},
                    {"file", "room" + std::to_string(r) + "_depth.png"}});
  manifest["entries"] = kept;
  WriteFile(dir + "manifest.json", manifest.dump(2) + "\n");
}

}  // namespace

void WriteDepth(const Development& dev, const std::string& sampleDir) {
  json assets = json::object();
  for (size_t t = 0; t < dev.tours.size(); ++t) {
    const Tour& tour = dev.tours[t];
    const Unit& unit = dev.UnitById(tour.unit);
    const Storey& storey = unit.storeys.at(0);
    const StoreyGeometry g = BuildStorey(unit, 0);
    const bool builtIn = tour.package.empty();
    const std::string dir = builtIn ? sampleDir + "/main/tour/" : sampleDir + "/packages/VirtualTour/" + tour.package + "/";
    for (size_t r = 0; r < tour.rooms.size(); ++r) {
      const std::string what = tour.name + ", " + tour.rooms[r].name;
      int self = storey.RoomIndex(tour.rooms[r].name);
      if (self < 0) throw std::runtime_error(what + ": not a room of the unit");
      const Rect& rect = storey.rooms[size_t(self)].rect;
      V3 eye{rect.Cx(), kEye, rect.Cz()};
      std::fprintf(stderr, "tracing the depth of %s\n", what.c_str());
      auto mm = TraceDepth(g, eye, ArrivalView(tour, r, storey, eye, what));
      // Built-in tours share a folder and need the tour's index in the name. Package names must
      // match the "file" values that AddToManifest writes.
      const std::string name = builtIn ? "tour" + std::to_string(t) + "_room" + std::to_string(r) + "_depth"
                                       : "room" + std::to_string(r) + "_depth";
      WritePng16(dir + name + ".png", mm, kDepthWidth, kDepthHeight);
      if (builtIn) assets[name] = {{"type", "Texture"}, {"file", "tour/" + name + ".png"}};
    }
    if (!builtIn) AddToManifest(dir, tour.package, tour.rooms.size());
  }
  WriteFile(sampleDir + "/main/tour_depth.json", json{{"assets", assets}, {"objects", json::array()}}.dump(1) + "\n");
}

}  // namespace sample

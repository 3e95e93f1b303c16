// Frame time of the renderer offscreen at 1920 x 1080: the tour (one 8192 x 4096 panorama on
// the tour sphere, as two 4096 x 4096 halves) and a show unit (a 150 000-triangle model with a
// day/night material and 2048 x 2048 textures, under a screen interface). Prints the first
// frame (which uploads the textures) and the median of the frames after it, and the same in
// stereo for the tour. Then the median time from opening a show-unit package (a glTF model of
// 4 800 triangles, a day/night material with a 2048 x 2048 PNG and JPEG) to the end of its first
// frame: open, take the template and textures, instance it, draw. Each frame is finished
// (glFinish) before the clock stops.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "backends/linux/image_codecs.h"
#include "backends/linux/package_writer.h"
#include "backends/linux/package_zip.h"
#include "bench_scenes.h"
#include "offscreen_stage.h"
#include "platform/ui.h"

namespace orv {
namespace {

using nlohmann::json;

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 60, kLoads = 9;

std::shared_ptr<Material> WithTexture(std::string shader, std::shared_ptr<Texture> texture) {
  auto m = std::make_shared<Material>();
  m->shader = std::move(shader);
  m->SetTexture("dayTexture", std::move(texture));
  return m;
}

void BuildTour() { bench::BuildTourSphere(4096, 4096); }

// A rippled grid of 2 * grid * cells triangles in one submesh.
std::shared_ptr<Mesh> Model(int grid, int cells) {
  auto mesh = std::make_shared<Mesh>();
  std::vector<uint32_t> indices;
  for (int row = 0; row <= cells; ++row)
    for (int col = 0; col <= grid; ++col) {
      float u = float(col) / grid, v = float(row) / cells;
      mesh->positions.push_back({u * 4 - 2, std::sin(u * 40) * std::cos(v * 30) * 0.2f, v * 4 - 2});
      mesh->normals.push_back({0, 1, 0});
      mesh->uvs.push_back({u * 4, v * 4});
    }
  for (int row = 0; row < cells; ++row)
    for (int col = 0; col < grid; ++col) {
      auto a = uint32_t(row * (grid + 1) + col), b = a + 1, c = a + uint32_t(grid + 1), d = c + 1;
      indices.insert(indices.end(), {a, c, b, b, c, d});
    }
  mesh->submeshes.push_back(std::move(indices));
  return mesh;
}

void BuildShowUnit() {
  Object& camera = CreateObject("Camera");
  camera.AddComponent<Camera>();
  camera.GetTransform().SetPosition({0, 2.5f, -4});
  camera.GetTransform().SetAngles({30, 0, 0});
  Object& unit = CreateObject("Unit");
  auto& r = unit.AddComponent<Renderer>();
  r.mesh = Model(250, 300);
  auto material = WithTexture("daynight", bench::Noise(2048, 2048, 3));
  material->SetTexture("nightTexture", bench::Noise(2048, 2048, 4));
  material->SetFloat("nightBlend", 0.5f);
  material->SetFloat("alphaCutoff", 0.1f);
  r.materials = {material};
  Object& canvas = CreateObject("Canvas", nullptr, true);
  canvas.AddComponent<Canvas>();
  for (int i = 0; i < 12; ++i) {
    Object& button = CreateObject("Button", &canvas.GetTransform(), true);
    button.GetPanelRect()->offset = {float(i % 4) * 250 - 375, float(i / 4) * 200 - 700};
    button.GetPanelRect()->size = {220, 160};
    button.AddComponent<Image>().color = {0.2f, 0.4f, 0.5f, 0.8f};
    Object& label = CreateObject("Label", &button.GetTransform(), true);
    label.GetPanelRect()->size = {220, 160};
    label.AddComponent<Text>().text = "Floor " + std::to_string(i + 1);
  }
}

using bench::Fail;

double Milliseconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Measure(const char* name, void (*build)(), bool stereo) {
  bench::OffscreenStage stage(kWidth, kHeight, build);
  std::vector<double> times;
  for (int i = 0; i <= kFrames; ++i) {
    auto start = std::chrono::steady_clock::now();
    stage.Frame(stereo);
    times.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
  }
  double first = times.front();
  times.erase(times.begin());
  std::printf("%-28s first frame %8.1f ms   median frame %6.2f ms\n", name, first, bench::Median(times));
}

std::string Bytes(const std::vector<uint8_t>& v) { return {v.begin(), v.end()}; }

// Smooth shading with grain, so that the codecs see something like a photo rather than noise.
std::vector<uint8_t> Picture(int side, int channels) {
  std::vector<uint8_t> pixels(size_t(side) * size_t(side) * size_t(channels));
  uint32_t seed = 5;
  for (size_t i = 0; i < pixels.size(); ++i) {
    size_t c = i % size_t(channels), x = i / size_t(channels) % size_t(side), y = i / size_t(channels) / size_t(side);
    seed = seed * 1664525u + 1013904223u;
    float shade = 120 + 90 * std::sin(float(x) / 97 + float(c)) * std::cos(float(y) / 61) + float(seed >> 28);
    pixels[i] = c == 3 ? 255 : uint8_t(shade);
  }
  return pixels;
}

// The mesh as a binary glTF model: one node, one primitive with the material "UnitMat0".
std::string Glb(const Mesh& mesh) {
  std::string bin;
  json views = json::array();
  auto append = [&](const auto& values) {
    views.push_back({{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", values.size() * sizeof(values[0])}});
    bin.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(values[0]));
  };
  append(mesh.positions);
  append(mesh.normals);
  append(mesh.uvs);
  append(mesh.submeshes[0]);
  size_t n = mesh.positions.size();
  json primitive = {
      {"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 2}}}, {"indices", 3}, {"material", 0}};
  json doc = {
      {"asset", {{"version", "2.0"}}},
      {"scene", 0},
      {"scenes", json::array({{{"nodes", json::array({0})}}})},
      {"nodes", json::array({{{"name", "Model"}, {"mesh", 0}}})},
      {"meshes", json::array({{{"primitives", json::array({primitive})}}})},
      {"materials", json::array({{{"name", "UnitMat0"}}})},
      {"buffers", json::array({{{"byteLength", bin.size()}}})},
      {"bufferViews", views},
      {"accessors",
       {{{"bufferView", 0}, {"componentType", 5126}, {"count", n}, {"type", "VEC3"}, {"min", {-2, -1, -2}},
         {"max", {2, 1, 2}}},
        {{"bufferView", 1}, {"componentType", 5126}, {"count", n}, {"type", "VEC3"}},
        {{"bufferView", 2}, {"componentType", 5126}, {"count", n}, {"type", "VEC2"}},
        {{"bufferView", 3}, {"componentType", 5125}, {"count", mesh.submeshes[0].size()}, {"type", "SCALAR"}}}},
  };
  std::string text = doc.dump();
  text.resize((text.size() + 3) / 4 * 4, ' ');  // every element of `bin` is 4 bytes, so it stays aligned
  auto word = [](size_t v) {
    auto u = uint32_t(v);
    return std::string(reinterpret_cast<const char*>(&u), 4);
  };
  return "glTF" + word(2) + word(28 + text.size() + bin.size()) + word(text.size()) + "JSON" + text +
         word(bin.size()) + std::string("BIN\0", 4) + bin;
}

void WriteShowUnitPackage(const std::string& path) {
  auto entry = [](const char* name, const char* kind, const char* file) {
    return json{{"name", name}, {"kind", kind}, {"file", file}};
  };
  json manifest = {{"entries",
                    {entry("Unit", "template", "unit.glb"), entry("UnitMat0", "material", "mat0.json"),
                     entry("UnitMat0Tex1", "texture", "day.png"), entry("UnitMat0Tex2", "texture", "night.jpg")}}};
  json material = {{"shader", "daynight"},
                   {"textures", {{"dayTexture", "UnitMat0Tex1"}, {"nightTexture", "UnitMat0Tex2"}}},
                   {"floats", {{"nightBlend", 0.5}, {"alphaCutoff", 0.1}}}};
  std::string error = WritePackage(path, {{"manifest.json", manifest.dump()},
                                          {"unit.glb", Glb(*Model(60, 40))},
                                          {"mat0.json", material.dump()},
                                          {"day.png", Bytes(EncodePng(Picture(2048, 4), 2048, 2048))},
                                          {"night.jpg", Bytes(EncodeJpeg(Picture(2048, 3), 2048, 2048, 90))}});
  if (!error.empty()) Fail(error);
}

// Each run has its own loader (an empty cache), scene and renderer, so every run decodes and uploads.
void MeasureLoad(const std::string& path) {
  std::vector<double> times;
  for (int i = 0; i < kLoads; ++i) {
    bench::OffscreenStage stage(kWidth, kHeight, [] {
      Object& camera = CreateObject("Camera");
      camera.AddComponent<Camera>();
      camera.GetTransform().SetPosition({0, 2.5f, -4});
      camera.GetTransform().SetAngles({30, 0, 0});
    });
    ZipPackageLoader loader;
    auto start = std::chrono::steady_clock::now();
    auto opened = loader.Open(path);
    if (!opened.package) Fail(opened.error);
    Ref<Template> unit = opened.package->TakeTemplate("Unit");
    if (!unit || !opened.package->TakeTexture("UnitMat0Tex1") || !opened.package->TakeTexture("UnitMat0Tex2"))
      Fail(path + ": the show unit's entries do not load");
    MakeInstance(*unit, nullptr);
    opened.package->Close();
    stage.Frame();
    times.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
  }
  std::printf("%-28s load to first frame %8.1f ms (median of %d)\n", "show unit package", bench::Median(times), kLoads);
}

}  // namespace
}  // namespace orv

int main() {
  auto context = orv::bench::OpenOffscreenContext();
  std::printf("%s, %dx%d, median of %d frames\n", context->Description().c_str(), orv::kWidth, orv::kHeight,
              orv::kFrames);
  orv::Measure("tour 8192x4096", orv::BuildTour, false);
  orv::Measure("tour 8192x4096 stereo", orv::BuildTour, true);
  orv::Measure("show unit 150k triangles", orv::BuildShowUnit, false);

  std::string folder = (std::filesystem::temp_directory_path() / "orvanta-bench-XXXXXX").string();
  if (!::mkdtemp(folder.data())) orv::bench::Fail("cannot create a temporary folder");
  std::string package = folder + "/unit.pc";
  orv::WriteShowUnitPackage(package);
  orv::MeasureLoad(package);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return 0;
}

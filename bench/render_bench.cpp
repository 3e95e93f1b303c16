// Frame time of the renderer offscreen at 1920 x 1080: the tour (one 8192 x 4096 panorama on
// the tour sphere, as two 4096 x 4096 halves) and a show unit (a 150 000-triangle model with a
// day/night material and 2048 x 2048 textures, under a screen interface). Prints the first
// frame (which uploads the textures) and the median of the frames after it, and the same in
// stereo for the tour. Each frame is finished (glFinish) before the clock stops.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/runtime.h"
#include "engine/ui_layout.h"
#include "platform/ui.h"
#include "render/offscreen_context.h"
#include "render/render_target.h"
#include "render/scene_renderer.h"
#include "engine/tour_sphere.h"

namespace orv {
namespace {

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 60;

std::shared_ptr<Texture> Noise(int width, int height, uint32_t seed) {
  auto t = std::make_shared<Texture>();
  t->width = width;
  t->height = height;
  t->pixels.resize(size_t(width) * size_t(height) * 4);
  for (auto& p : t->pixels) {
    seed = seed * 1664525u + 1013904223u;
    p = uint8_t(seed >> 24);
  }
  return t;
}

std::shared_ptr<Material> WithTexture(std::string shader, std::shared_ptr<Texture> texture) {
  auto m = std::make_shared<Material>();
  m->shader = std::move(shader);
  m->SetTexture("_MainTex", std::move(texture));
  return m;
}

void BuildTour() {
  Object& camera = CreateObject("Camera");
  camera.AddComponent<Camera>().fieldOfView = 60;
  camera.GetTransform().SetEulerAngles({10, 30, 0});
  Object& sphere = CreateObject("TourSphere");
  auto& r = sphere.AddComponent<Renderer>();
  r.mesh = MakeTourSphere();
  r.materials = {WithTexture("unlit", Noise(4096, 4096, 1)), WithTexture("unlit", Noise(4096, 4096, 2))};
}

// A grid of subdivided boxes, about 150 000 triangles in one submesh.
std::shared_ptr<Mesh> Model() {
  auto mesh = std::make_shared<Mesh>();
  std::vector<uint32_t> indices;
  const int grid = 250, cells = 300;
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
  camera.GetTransform().SetEulerAngles({30, 0, 0});
  Object& unit = CreateObject("Unit");
  auto& r = unit.AddComponent<Renderer>();
  r.mesh = Model();
  auto material = WithTexture("daynight", Noise(2048, 2048, 3));
  material->SetTexture("_Texture2", Noise(2048, 2048, 4));
  material->SetFloat("_Blend", 0.5f);
  material->SetFloat("_Cutoff", 0.1f);
  r.materials = {material};
  Object& canvas = CreateObject("Canvas", nullptr, true);
  canvas.AddComponent<Canvas>();
  for (int i = 0; i < 12; ++i) {
    Object& button = CreateObject("Button", &canvas.GetTransform(), true);
    button.GetRectTransform()->anchoredPosition = {float(i % 4) * 250 - 375, float(i / 4) * 200 - 700};
    button.GetRectTransform()->sizeDelta = {220, 160};
    button.AddComponent<Image>().color = {0.2f, 0.4f, 0.5f, 0.8f};
    Object& label = CreateObject("Label", &button.GetTransform(), true);
    label.GetRectTransform()->sizeDelta = {220, 160};
    label.AddComponent<Text>().text = "Floor " + std::to_string(i + 1);
  }
}

double Milliseconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Measure(const char* name, void (*build)(), bool stereo) {
  std::string error;
  auto renderer = SceneRenderer::Create(&error);
  if (!renderer) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    std::exit(2);
  }
  Runtime runtime;
  runtime.SetScreenSize({kWidth, kHeight});
  runtime.SetScene(std::make_unique<Scene>());
  build();
  LayoutUI(runtime.GetScene());
  RenderTarget target(kWidth, kHeight);
  std::vector<double> times;
  for (int i = 0; i <= kFrames; ++i) {
    auto start = std::chrono::steady_clock::now();
    renderer->Render(runtime.GetScene(), target.Framebuffer(), kWidth, kHeight, stereo);
    glFinish();
    times.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
  }
  double first = times.front();
  times.erase(times.begin());
  std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
  std::printf("%-28s first frame %8.1f ms   median frame %6.2f ms\n", name, first, times[times.size() / 2]);
}

}  // namespace
}  // namespace orv

int main() {
  std::string error;
  auto context = orv::OffscreenContext::Create(&error);
  if (!context) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    return 2;
  }
  std::printf("%s, %dx%d, median of %d frames\n", context->Description().c_str(), orv::kWidth, orv::kHeight,
              orv::kFrames);
  orv::Measure("tour 8192x4096", orv::BuildTour, false);
  orv::Measure("tour 8192x4096 stereo", orv::BuildTour, true);
  orv::Measure("show unit 150k triangles", orv::BuildShowUnit, false);
  return 0;
}

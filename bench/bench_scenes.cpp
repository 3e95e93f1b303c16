/*
 * Builds the scenes and image data that renderer benchmarks draw, all from fixed seeds and
 * constants so that repeated runs get the same input. BuildTourFrame starts with BuildTourSphere,
 * which places the camera and the textured sphere, then lays a canvas of panels and labels over
 * them. Objects go into the current scene through CreateObject, and callers get back just the
 * sphere's textures.
 */
#include "bench_scenes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "backends/linux/image_codecs.h"
#include "engine/core/runtime.h"
#include "tour/tour_sphere.h"
#include "platform/ui.h"

namespace orv::bench {
namespace {

// The size counts on top of the span between the anchors: with anchors 0 to 1 on an axis, a size
// of 0 there fills the parent.
Object& Panel(Transform& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size,
              Color color) {
  Object& o = CreateObject(name, &parent, true);
  PanelRect& r = *o.GetPanelRect();
  r.anchorMin = anchorMin;
  r.anchorMax = anchorMax;
  r.offset = position;
  r.size = size;
  o.AddComponent<Image>().color = color;
  return o;
}

void Label(Object& on, const std::string& text, int size) {
  Object& o = CreateObject("Label", &on.GetTransform(), true);
  PanelRect& r = *o.GetPanelRect();
  r.anchorMin = {0, 0};
  r.anchorMax = {1, 1};
  r.size = {0, 0};
  auto& t = o.AddComponent<Text>();
  t.text = text;
  t.fontSize = size;
}

}  // namespace

// Exits with 2, whereas the benchmarks' own mains return 1 for a missed target. std::exit does not
// unwind the stack, so destructors of the callers' locals do not run.
void Fail(const std::string& error) {
  std::fprintf(stderr, "bench: %s\n", error.c_str());
  std::exit(2);
}

// Takes a copy because nth_element reorders it. An even count gives the upper middle value, not a
// mean: {1, 2, 3, 4} gives 3. The list must not be empty.
double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
  return values[values.size() / 2];
}

std::shared_ptr<Texture> Noise(int width, int height, uint32_t seed) {
  auto t = std::make_shared<Texture>();
  t->width = width;
  t->height = height;
  t->pixels.resize(size_t(width) * size_t(height) * 4);
  for (size_t i = 0; i < t->pixels.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    // Takes the top byte because the low bits of such a generator repeat after short periods.
    // Every fourth byte is alpha, kept opaque.
    t->pixels[i] = i % 4 == 3 ? 255 : uint8_t(seed >> 24);
  }
  return t;
}

std::string PanoramaJpeg(int width, int height, int seed) {
  std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
  uint32_t state = 7u + uint32_t(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) {
        state = state * 1664525u + 1013904223u;
        // The wave spans 30 to 210 and the grain adds 0 to 15, so shades stay within 30 to 225.
        // The seed alters the wavelength, and c shifts each channel's phase.
        float shade =
            120 + 90 * std::sin(float(x) / float(97 + seed) + float(c)) * std::cos(float(y) / 61) + float(state >> 28);
        rgb[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)] = uint8_t(std::clamp(shade, 0.f, 255.f));
      }
  auto jpeg = EncodeJpeg(rgb, width, height, 90);
  return {jpeg.begin(), jpeg.end()};
}

std::vector<std::shared_ptr<Texture>> BuildTourSphere(int textureWidth, int textureHeight) {
  Object& camera = CreateObject("Camera");
  camera.AddComponent<Camera>().fieldOfView = 60;
  camera.GetTransform().SetAngles({10, 30, 0});
  Object& sphere = CreateObject("TourSphere");
  auto& r = sphere.AddComponent<Renderer>();
  r.mesh = MakeTourSphere();
  std::vector<std::shared_ptr<Texture>> textures = {Noise(textureWidth, textureHeight, 1),
                                                    Noise(textureWidth, textureHeight, 2)};
  // Materials are pushed in texture order, so the first texture returned belongs to the renderer's
  // first material.
  for (auto& texture : textures) {
    auto m = std::make_shared<Material>();
    m->shader = "unlit";
    m->SetTexture("dayTexture", texture);
    r.materials.push_back(m);
  }
  return textures;
}

std::vector<std::shared_ptr<Texture>> BuildTourFrame(int textureWidth, int textureHeight) {
  std::vector<std::shared_ptr<Texture>> textures = BuildTourSphere(textureWidth, textureHeight);
  Object& canvasObject = CreateObject("Canvas", nullptr, true);
  canvasObject.AddComponent<Canvas>();
  Transform& canvas = canvasObject.GetTransform();
  // The offset of -70 is half the height of 140, so a bar centred on it touches the top edge.
  Object& bar = Panel(canvas, "TopBar", {0, 1}, {1, 1}, {0, -70}, {0, 140}, {0.1f, 0.1f, 0.12f, 0.85f});
  Label(Panel(bar.GetTransform(), "Back", {0, 0.5f}, {0, 0.5f}, {110, 0}, {180, 100}, {0.3f, 0.3f, 0.35f, 1}),
        "Back", 36);
  Label(Panel(bar.GetTransform(), "Capture", {1, 0.5f}, {1, 0.5f}, {-110, 0}, {180, 100}, {0.3f, 0.3f, 0.35f, 1}),
        "Capture", 36);
  Label(bar, "Tower A - Show unit 2", 40);
  // Centres land at -375, -125, 125 and 375, symmetric about the middle, with gaps of 30 between
  // buttons 220 wide.
  for (int i = 0; i < 4; ++i)
    Label(Panel(canvas, "Room", {0.5f, 0}, {0.5f, 0}, {float(i) * 250 - 375, 260}, {220, 120},
                {0.15f, 0.35f, 0.5f, 0.8f}),
          "Room " + std::to_string(i + 1), 30);
  Object& modes = Panel(canvas, "ModeBar", {0, 0}, {1, 0}, {0, 80}, {0, 160}, {0.1f, 0.1f, 0.12f, 0.85f});
  for (int i = 0; i < 3; ++i)
    Panel(modes.GetTransform(), "Mode", {0.5f, 0.5f}, {0.5f, 0.5f}, {float(i) * 300 - 300, 0}, {120, 120},
          {1, 1, 1, 0.9f});
  // Full-screen overlays the tour keeps at alpha 0 between their animations.
  Panel(canvas, "Fade", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0, 0, 0});
  Panel(canvas, "Flash", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {1, 1, 1, 0});
  return textures;
}

}  // namespace orv::bench

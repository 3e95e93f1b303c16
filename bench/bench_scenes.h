// What the renderer benchmarks share: the tour frame they draw, textures of noise, photo-like
// panoramas, medians and the way out on a setup failure.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace orv::bench {

[[noreturn]] void Fail(const std::string& error);
double Median(std::vector<double> values);

std::shared_ptr<Texture> Noise(int width, int height, uint32_t seed);

// A JPEG (quality 90) of smooth shading with grain, different for each `seed`, so that the codec
// sees a photo, not noise.
std::string PanoramaJpeg(int width, int height, int seed);

// A camera at the centre of the tour sphere, whose two halves carry opaque noise textures of
// that size. Returns the two textures.
std::vector<std::shared_ptr<Texture>> BuildTourSphere(int textureWidth, int textureHeight);

// The tour as the app shows it in the current scene: a camera at the centre of the tour sphere,
// whose two halves carry a panorama's two textures of that size, under the tour's screen
// interface (top bar with Back and Capture, room buttons, a mode bar, the fade and flash
// overlays at alpha 0). Returns the sphere's two textures.
std::vector<std::shared_ptr<Texture>> BuildTourFrame(int textureWidth, int textureHeight);

}  // namespace orv::bench

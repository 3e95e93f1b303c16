// Image codecs for untrusted input: PNG (libpng) and JPEG (TurboJPEG) into RGBA textures, and
// encoders for files the app writes. Other formats, colour management and animation are not here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/capture.h"
#include "platform/scene.h"

namespace orv {

// The pixel budget of one decoded image, so that a forged or careless header cannot make us
// allocate without bound: no side above 8192 and no more pixels than a 8192 x 4096 panorama.
constexpr int kMaxImageSide = 8192;
constexpr int64_t kMaxImagePixels = int64_t(8192) * 4096;

// Whether an image of that size is within the budget.
bool WithinImageBudget(int width, int height);

// A PNG or JPEG file into RGBA rows top to bottom, written straight into a buffer that was never
// zeroed; none with the reason in `error` otherwise.
std::optional<Texture> DecodeImage(std::span<const uint8_t> bytes, std::string* error = nullptr);

// An RGB or RGBX image into a JPEG file of `quality` 1..100, read in its own layout (a screen
// capture is encoded where it was read, without a copy); empty on failure.
std::vector<uint8_t> EncodeJpeg(const RgbImage& image, int quality);
// RGB rows top to bottom into a JPEG file; empty on failure.
std::vector<uint8_t> EncodeJpeg(std::span<const uint8_t> rgb, int width, int height, int quality);

// RGBA rows top to bottom into a PNG file; empty on failure.
std::vector<uint8_t> EncodePng(std::span<const uint8_t> rgba, int width, int height);

}  // namespace orv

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

// Largest width or height accepted, so a forged header cannot make us allocate without bound.
constexpr int kMaxImageSide = 16384;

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

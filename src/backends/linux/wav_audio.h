// Reads PCM WAV files (8 or 16 bits, any channel count) into audio clips. Compressed WAV
// variants and other formats are not read.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/scene.h"

namespace orv {

// None with the reason in `error` when the bytes are not a PCM WAV file.
std::shared_ptr<AudioClip> DecodeWav(std::span<const uint8_t> bytes, std::string* error = nullptr);

}  // namespace orv

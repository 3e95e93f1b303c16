/*
 * Walks the RIFF chunks from byte 12, remembers the format chunk and turns the first data chunk
 * into signed 16-bit samples. Chunks of other kinds are skipped, and the format has to come before
 * the data.
 */
#include "backends/linux/wav_audio.h"

#include <cstring>

namespace orv {
namespace {

uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

std::shared_ptr<AudioClip> DecodeWav(std::span<const uint8_t> bytes, std::string* error) {
  auto fail = [&](const char* why) -> std::shared_ptr<AudioClip> {
    if (error) *error = why;
    return nullptr;
  };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return fail("not a WAV file");
  int channels = 0, bits = 0;
  uint32_t rate = 0;
  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    uint32_t size = U32(chunk + 4);
    // The loop condition leaves room for the chunk header, so this subtraction cannot wrap, and a
    // huge size cannot overflow the comparison.
    if (size > bytes.size() - pos - 8) return fail("truncated WAV chunk");
    const uint8_t* body = chunk + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || U16(body) != 1) return fail("only PCM WAV files are read");
      channels = U16(body + 2);
      rate = U32(body + 4);
      bits = U16(body + 14);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (channels < 1 || rate == 0 || (bits != 8 && bits != 16)) return fail("WAV data before a usable format chunk");
      auto clip = std::make_shared<AudioClip>();
      clip->channels = channels;
      clip->sampleRate = int(rate);
      // An odd last byte of 16-bit data is dropped: size 5 gives 2 samples.
      size_t count = bits == 16 ? size / 2 : size;
      clip->samples.resize(count);
      // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
      // 32512.
      for (size_t i = 0; i < count; ++i)
        clip->samples[i] = bits == 16 ? int16_t(U16(body + 2 * i)) : int16_t((int(body[i]) - 128) << 8);
      return clip;
    }
    // Chunks are padded to an even length, so one of size 5 advances 14 bytes with its header.
    pos += 8 + size + (size & 1);
  }
  return fail("WAV file without data");
}

}  // namespace orv

/*
 * Round-trips pixels through the PNG and JPEG encoders and the common decoder, then feeds the
 * decoder input that is cut short, no image at all or too large by its own header. PNG has to
 * return the exact bytes and JPEG values close to them. The oversized files are valid small ones
 * whose header fields are patched, so the stated size is the reason for refusal.
 */
#include "backends/linux/image_codecs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace orv {
namespace {

// Bytes step by 37 modulo 256, starting 11, 48, 85, 122. As 37 is odd, 256 bytes in a row are all
// different, so swapped channels, pixels or rows show up, and alpha varies too.
std::vector<uint8_t> Pattern(int width, int height, int channels) {
  std::vector<uint8_t> pixels(size_t(width * height * channels));
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 37 + 11);
  return pixels;
}

TEST(ImageCodecs, PngKeepsEveryPixelAndItsRowOrder) {
  auto rgba = Pattern(5, 3, 4);
  auto png = EncodePng(rgba, 5, 3);
  ASSERT_FALSE(png.empty());
  std::string error;
  auto texture = DecodeImage(png, &error);
  ASSERT_TRUE(texture) << error;
  EXPECT_EQ(texture->width, 5);
  EXPECT_EQ(texture->height, 3);
  EXPECT_EQ(std::vector<uint8_t>(texture->pixels.begin(), texture->pixels.end()), rgba);
}

TEST(ImageCodecs, JpegDecodesToOpaqueRgbaCloseToTheSource) {
  // A smooth gradient, dark at the top, so a flipped or shifted decode is caught.
  const int w = 32, h = 16;
  std::vector<uint8_t> rgb(size_t(w * h * 3));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgb[size_t((y * w + x) * 3)];
      // The largest values are 15 * 15 = 225 and 31 * 7 = 217, so neither ramp wraps around within
      // a byte.
      p[0] = uint8_t(y * 15);
      p[1] = uint8_t(x * 7);
      p[2] = 128;
    }
  auto jpeg = EncodeJpeg(rgb, w, h, 95);
  ASSERT_FALSE(jpeg.empty());
  auto texture = DecodeImage(jpeg);
  ASSERT_TRUE(texture);
  ASSERT_EQ(texture->width, w);
  ASSERT_EQ(texture->height, h);
  int worst = 0;
  for (int i = 0; i < w * h; ++i) {
    for (int c = 0; c < 3; ++c)
      worst = std::max(worst, std::abs(int(texture->pixels[size_t(i * 4 + c)]) - int(rgb[size_t(i * 3 + c)])));
    EXPECT_EQ(texture->pixels[size_t(i * 4 + 3)], 255);
  }
  // JPEG is lossy, hence a tolerance. It stays below the step of 15 between rows, so a picture
  // shifted by one row is still told apart.
  EXPECT_LE(worst, 12);
}

// The CRC-32 that PNG chunks carry, one bit at a time. 0u - (crc & 1u) is all ones when the low
// bit is set and zero otherwise, so the polynomial is applied without a branch.
uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xffffffffu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// The highest byte goes first: 20000 is 0x4E20, so two bytes come out as 4E 20.
void PutBigEndian(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = uint8_t(value >> (8 * (bytes - 1 - i)));
}

// A well-formed header announcing 20000 x 20000 pixels: over the limit, but within libpng's own.
std::vector<uint8_t> HugePng(std::vector<uint8_t> png) {
  // The header's data starts at 16, after 8 bytes of signature, 4 of length and 4 of type. Its
  // checksum covers type and data, 4 + 13 = 17 bytes from 12, and lies at 29. It has to be
  // computed after both sizes are patched, or the file would be refused for its checksum instead.
  PutBigEndian(&png[16], 20000, 4);  // IHDR width, then height
  PutBigEndian(&png[20], 20000, 4);
  PutBigEndian(&png[29], Crc32(&png[12], 17), 4);
  return png;
}

std::vector<uint8_t> HugeJpeg(std::vector<uint8_t> jpeg) {
  // Starts behind the two-byte start marker. The bound keeps both writes, which reach up to i + 8,
  // inside the file.
  for (size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {  // baseline frame header: length, precision, height, width
      PutBigEndian(&jpeg[i + 5], 20000, 2);
      PutBigEndian(&jpeg[i + 7], 20000, 2);
      break;
    }
  return jpeg;
}

TEST(ImageCodecs, RejectsWhatIsNotAWholeImageOfSaneSize) {
  auto png = EncodePng(Pattern(4, 4, 4), 4, 4);
  auto jpeg = EncodeJpeg(Pattern(8, 8, 3), 8, 8, 80);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* mentions;  // part of the error text
  };
  // A PNG ends in a 12-byte end chunk, so cutting 20 bytes also takes 8 from the chunk before it.
  // The error text has to name the format or the size, which shows that each row fails for its own
  // reason.
  std::vector<Case> cases = {
      {"empty", {}, "not an image"},
      {"text", {'<', 'h', 't', 'm', 'l', '>'}, "not an image"},
      {"png signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8), "PNG"},
      {"png cut in its data", std::vector<uint8_t>(png.begin(), png.end() - 20), "PNG"},
      {"png claiming a huge size", HugePng(png), "too large"},
      {"jpeg signature only", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 3), "JPEG"},
      {"jpeg header cut", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 40), "JPEG"},
      {"jpeg claiming a huge size", HugeJpeg(jpeg), "too large"},
  };
  for (auto& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodeImage(c.bytes, &error)) << c.name;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
}  // namespace orv

/*
 * Turns PNG and JPEG bytes into RGBA textures and raw pixels back into files, through libpng's
 * simplified API and TurboJPEG. DecodeImage picks the decoder by the leading bytes; each decoder
 * reads the header, checks the size against the pixel budget and only then allocates. The encoders
 * apply the same budget, check that the buffer covers the stated size, and report failure as an
 * empty vector. No state outlives a call.
 */
#include "backends/linux/image_codecs.h"

#include <png.h>
#include <turbojpeg.h>

#include <cstring>
#include <memory>

namespace orv {
namespace {

constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint8_t kJpegSignature[] = {0xff, 0xd8, 0xff};

// N comes from the array's length. The size test runs first, so input shorter than the signature
// is never read past its end.
template <size_t N>
bool StartsWith(std::span<const uint8_t> bytes, const uint8_t (&sig)[N]) {
  return bytes.size() >= N && std::memcmp(bytes.data(), sig, N) == 0;
}

// Returns false so that a decoder can set the reason and leave in one statement; a null `error`
// drops the text.
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

bool SizeAcceptable(int width, int height) { return WithinImageBudget(width, height); }

struct TjDeleter {
  void operator()(void* h) const { tjDestroy(h); }
};
using TjHandle = std::unique_ptr<void, TjDeleter>;

bool DecodeJpeg(std::span<const uint8_t> bytes, Texture& out, std::string* error) {
  TjHandle tj(tjInitDecompress());
  if (!tj) return Fail(error, "cannot start the JPEG decoder");
  // The header call can succeed on garbage without touching the outputs.
  int width = 0, height = 0, subsampling = -1, colorspace = -1;
  if (tjDecompressHeader3(tj.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height,
                          &subsampling, &colorspace) != 0 ||
      width <= 0 || height <= 0)
    return Fail(error, std::string("not a readable JPEG: ") + tjGetErrorStr2(tj.get()));
  if (!SizeAcceptable(width, height))
    return Fail(error, "JPEG of " + std::to_string(width) + " x " + std::to_string(height) + " is too large");
  out.width = width;
  out.height = height;
  // Four bytes a pixel, tightly packed: the pitch of 0 below tells TurboJPEG that rows are width *
  // 4 bytes. The budget check above bounds this at 134217728 bytes.
  out.pixels.resize(size_t(width) * size_t(height) * 4);
  // A truncated file decodes partially with a warning; the part that arrived is kept.
  if (tjDecompress2(tj.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), out.pixels.data(), width, 0,
                    height, TJPF_RGBA, 0) != 0 &&
      tjGetErrorCode(tj.get()) != TJERR_WARNING)
    return Fail(error, std::string("broken JPEG: ") + tjGetErrorStr2(tj.get()));
  return true;
}

bool DecodePng(std::span<const uint8_t> bytes, Texture& out, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    return Fail(error, std::string("not a readable PNG: ") + image.message);
  if (!SizeAcceptable(int(image.width), int(image.height))) {
    // After a successful begin, libpng holds memory until the finish call or this one releases it.
    png_image_free(&image);
    return Fail(error,
                "PNG of " + std::to_string(image.width) + " x " + std::to_string(image.height) + " is too large");
  }
  // Set after the header read, which fills in the file's own format. PNG_IMAGE_SIZE depends on it,
  // so it must precede the resize.
  image.format = PNG_FORMAT_RGBA;
  out.width = int(image.width);
  out.height = int(image.height);
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr))
    return Fail(error, std::string("broken PNG: ") + image.message);
  return true;
}

}  // namespace

// The product is taken in 64 bits. 8192 x 4096 is exactly the limit and passes; 8192 x 8192 passes
// both side tests but fails on pixels.
bool WithinImageBudget(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         int64_t(width) * height <= kMaxImagePixels;
}

std::optional<Texture> DecodeImage(std::span<const uint8_t> bytes, std::string* error) {
  Texture texture;
  bool ok = false;
  if (StartsWith(bytes, kPngSignature))
    ok = DecodePng(bytes, texture, error);
  else if (StartsWith(bytes, kJpegSignature))
    ok = DecodeJpeg(bytes, texture, error);
  else
    ok = Fail(error, "not an image (neither PNG nor JPEG)");
  if (!ok) return std::nullopt;
  return texture;
}

std::vector<uint8_t> EncodeJpeg(const RgbImage& image, int quality) {
  if (!SizeAcceptable(image.width, image.height) || (image.bytesPerPixel != 3 && image.bytesPerPixel != 4) ||
      image.bytes.size() < size_t(image.width) * size_t(image.height) * size_t(image.bytesPerPixel))
    return {};
  TjHandle tj(tjInitCompress());
  if (!tj) return {};
  // Null and zero make TurboJPEG allocate the output itself, so it must go back through tjFree on
  // both paths, on success after the bytes are copied out.
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  if (tjCompress2(tj.get(), image.bytes.data(), image.width, 0, image.height,
                  image.bytesPerPixel == 4 ? TJPF_RGBX : TJPF_RGB, &jpeg, &size, TJSAMP_420, quality,
                  image.bottomUp ? TJFLAG_BOTTOMUP : 0) != 0) {
    tjFree(jpeg);
    return {};
  }
  std::vector<uint8_t> out(jpeg, jpeg + size);
  tjFree(jpeg);
  return out;
}

std::vector<uint8_t> EncodeJpeg(std::span<const uint8_t> rgb, int width, int height, int quality) {
  return EncodeJpeg(RgbImage{.width = width, .height = height, .bytes = rgb}, quality);
}

std::vector<uint8_t> EncodePng(std::span<const uint8_t> rgba, int width, int height) {
  if (!SizeAcceptable(width, height) || rgba.size() < size_t(width) * size_t(height) * 4) return {};
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With no buffer this call only works out the size; the second one writes, and `size` then holds
  // the bytes written.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) return {};
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

}  // namespace orv

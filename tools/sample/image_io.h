// Writing the generated pictures: JPEG for photographs (panoramas, baked textures, banners), PNG
// for drawings with sharp edges or transparency. Files are replaced; failures throw with the path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sample {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows top to bottom, 3 bytes a pixel
  Image(int w, int h) : width(w), height(h), rgb(size_t(w) * size_t(h) * 3) {}
  uint8_t* At(int x, int y) { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

void WriteJpeg(const std::string& path, const Image& image, int quality);
void WriteFile(const std::string& path, const std::string& bytes);
// Creates the folders on the way to `path`.
void MakeParent(const std::string& path);

}  // namespace sample

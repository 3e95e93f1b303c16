/*
 * Compresses RGB pixels to JPEG in memory and only then hands the bytes to the file writer, which
 * creates the parent folders first, so a failed compression leaves an existing file untouched.
 */
#include "image_io.h"

#include <turbojpeg.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace sample {

void MakeParent(const std::string& path) {
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  MakeParent(path);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error(path + ": cannot be written");
}

void WriteJpeg(const std::string& path, const Image& image, int quality) {
  tjhandle tj = tjInitCompress();
  unsigned char* data = nullptr;
  unsigned long size = 0;
  int rc = tjCompress2(tj, image.rgb.data(), image.width, 0, image.height, TJPF_RGB, &data, &size, TJSAMP_420, quality,
                       TJFLAG_ACCURATEDCT);
  // The bytes and the error text are copied out here because the buffer and the handle are
  // released before either is used.
  std::string bytes = rc == 0 ? std::string(reinterpret_cast<char*>(data), size) : std::string();
  std::string why = rc == 0 ? "" : tjGetErrorStr2(tj);
  tjFree(data);
  tjDestroy(tj);
  if (rc != 0) throw std::runtime_error(path + ": " + why);
  WriteFile(path, bytes);
}

}  // namespace sample

/*
 * The callbacks through which the glTF loader decodes images and reads outside files. Each that
 * needs state casts the user pointer back to the Context, whose budget is shared by images and
 * files. Failures are appended to the error text and returned as false, budget exceptions
 * included.
 */
#include "backends/linux/gltf_import_parts.h"

#include "backends/linux/image_probe.h"
#include "backends/linux/package_format.h"

namespace orv::gltf_detail {

bool LoadImage(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
               const unsigned char* bytes, int size, void* user) {
  auto& ctx = *static_cast<Context*>(user);
  std::string what = "image " + std::to_string(index);
  std::span<const uint8_t> data(bytes, size > 0 ? size_t(size) : 0);
  // Reads the dimensions first, so an oversized image is refused before any pixels are decoded.
  auto dims = ProbeImageSize(data);
  if (!dims) {
    *err += what + " is not a PNG or JPEG file";
    return false;
  }
  if (dims->width > ctx.limits.maxImageSide || dims->height > ctx.limits.maxImageSide ||
      !WithinImageBudget(dims->width, dims->height)) {
    *err += what + " is " + std::to_string(dims->width) + " x " + std::to_string(dims->height) + " (at most " +
            std::to_string(ctx.limits.maxImageSide) + " a side)";
    return false;
  }
  try {
    // Four bytes a pixel: 1024 x 1024 takes 4194304 from the budget.
    ctx.budget.Spend(uint64_t(dims->width) * uint64_t(dims->height) * 4, "the images");
  } catch (const ImportError& e) {
    *err += e.what();
    return false;
  }
  std::string why;
  auto decoded = DecodeImage(data, &why);
  if (!decoded) {
    *err += what + ": " + why;
    return false;
  }
  image->width = decoded->width;
  image->height = decoded->height;
  // The importer accepts only four components of 8 bits, which these fields promise.
  image->component = 4;
  image->bits = 8;
  image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  image->image.assign(decoded->pixels.begin(), decoded->pixels.end());
  return true;
}

// Judges the form of the path only; whether the file is there shows in ReadWholeFile.
bool FileExists(const std::string& path, void*) { return IsPackageRelativeUri(path); }
std::string ExpandFilePath(const std::string& path, void*) { return path; }

bool ReadWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
  auto& ctx = *static_cast<Context*>(user);
  // Checked again here, so the reader gets no path outside the package's rules.
  if (!IsPackageRelativeUri(path) || !ctx.read) {
    *err += "\"" + path + "\" is not a file of the package";
    return false;
  }
  std::string why;
  auto bytes = ctx.read(path, &why);
  if (!bytes) {
    *err += why;
    return false;
  }
  try {
    ctx.budget.Spend(bytes->size(), "the outside files");
  } catch (const ImportError& e) {
    *err += e.what();
    return false;
  }
  *out = std::move(*bytes);
  return true;
}

// Importing has no use for writing, so each attempt fails.
bool RefuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  *err += "writing is not supported";
  return false;
}

}  // namespace orv::gltf_detail

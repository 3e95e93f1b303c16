// The parts of the glTF import: checks on the document before the library reads it, the library's
// file and image callbacks, and reading accessors; gltf_import.cpp builds the model from them.
#pragma once

#include <tiny_gltf.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "backends/linux/gltf_import.h"

namespace orv::gltf_detail {

class ImportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] inline void Fail(const std::string& reason) { throw ImportError(reason); }

// Everything the import allocates beyond the input itself draws from one allowance.
class Budget {
 public:
  explicit Budget(uint64_t bytes) : left_(bytes) {}
  void Spend(uint64_t bytes, const std::string& what) {
    if (bytes > left_) Fail(what + " exceed the model's size limit");
    left_ -= bytes;
  }

 private:
  uint64_t left_;
};

// State the loader's C callbacks reach through their user pointer.
struct Context {
  const GltfLimits& limits;
  const GltfFileReader& read;
  Budget budget;
};


// gltf_document_check.cpp
std::string_view GlbJson(std::span<const uint8_t> bytes);
// The library reads image bytes from buffer views without checking the view against its buffer,
// and nests "extras" recursively; both are settled here first.
void CheckDocument(std::string_view text, const GltfLimits& limits);

// gltf_file_callbacks.cpp: each takes the Context as its user pointer.
bool LoadImage(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
               const unsigned char* bytes, int size, void* user);
// The library asks whether a path exists before reading it; only safe paths are offered, and the
// read says whether the file is there.
bool FileExists(const std::string& path, void*);
std::string ExpandFilePath(const std::string& path, void*);
bool ReadWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user);
bool RefuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*);

// gltf_accessors.cpp
// Elements of `components` numbers each; floats, or normalised integers when `allowNormalized`.
std::vector<float> ReadFloats(const tinygltf::Model& m, int index, int components, bool allowNormalized,
                              const std::string& what, Budget& budget);
std::vector<uint32_t> ReadIndices(const tinygltf::Model& m, int index, const std::string& what, Budget& budget);

}  // namespace orv::gltf_detail

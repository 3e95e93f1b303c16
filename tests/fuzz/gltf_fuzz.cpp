// Arbitrary bytes as a glTF model, text and binary: packages check their files' checksums, so the
// package target rarely reaches the model importer with a damaged model; this target goes there
// directly. Outside files are refused, as a package without them would.
#include <cstdint>
#include <span>

#include "backends/linux/gltf_import.h"

namespace {

const orv::GltfLimits kLimits{.maxBytes = 64 << 20, .maxItems = 10000, .maxImageSide = 1024};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  bool binary = size >= 4 && bytes[0] == 'g' && bytes[1] == 'l' && bytes[2] == 'T' && bytes[3] == 'F';
  orv::GltfFileReader none = [](const std::string&, std::string* error) -> std::optional<std::vector<uint8_t>> {
    *error = "no outside files";
    return std::nullopt;
  };
  orv::ImportGltf(bytes, binary, none, kLimits);
  return 0;
}

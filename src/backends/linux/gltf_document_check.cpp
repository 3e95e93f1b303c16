/*
 * Checks a glTF document's JSON before the loader parses it. For a binary file GlbJson first cuts
 * the JSON chunk out; CheckDocument then limits the top-level lists and follows each image that
 * has a buffer view to its buffer, comparing declared lengths only. Problems leave through Fail.
 */
#include "backends/linux/gltf_import_parts.h"

#include <cstring>
#include <limits>

#include "backends/linux/bounded_json.h"

namespace orv::gltf_detail {

using nlohmann::json;

std::string_view GlbJson(std::span<const uint8_t> bytes) {
  // header (magic, version, length), then the first chunk: length, type, JSON
  if (bytes.size() < 20) Fail("not a binary glTF file (too short)");
  uint32_t length;
  std::memcpy(&length, bytes.data() + 12, 4);
  if (std::memcmp(bytes.data(), "glTF", 4) != 0) Fail("not a binary glTF file");
  // The size is at least 20 here, so the subtraction cannot wrap; a file of 120 bytes allows a
  // chunk of 100.
  if (length > bytes.size() - 20) Fail("the JSON chunk runs past the end of the file");
  return {reinterpret_cast<const char*>(bytes.data() + 20), length};
}

namespace {

// An absent member gives the fallback, while -1, 2.5 or a string is refused.
uint64_t UnsignedMember(const json& o, const char* key, uint64_t fallback, const std::string& what) {
  auto it = o.find(key);
  if (it == o.end()) return fallback;
  if (!it->is_number_unsigned()) Fail(what + " \"" + key + "\" is not a whole number");
  return it->get<uint64_t>();
}

}  // namespace

void CheckDocument(std::string_view text, const GltfLimits& limits) {
  std::string why;
  auto doc = ParseBoundedJson(text, &why);
  if (!doc) Fail(why);
  if (!doc->is_object()) Fail("the document is not a JSON object");
  for (auto& [key, value] : doc->items())
    if (value.is_array() && value.size() > limits.maxItems)
      Fail("\"" + key + "\" lists " + std::to_string(value.size()) + " items (at most " +
           std::to_string(limits.maxItems) + ")");
  auto array = [&](const char* key) -> const json& {
    // Static, so the reference returned for a missing or mistyped list stays valid.
    static const json empty = json::array();
    auto it = doc->find(key);
    return it != doc->end() && it->is_array() ? *it : empty;
  };
  const json& images = array("images");
  const json& views = array("bufferViews");
  const json& buffers = array("buffers");
  for (size_t i = 0; i < images.size(); ++i) {
    std::string what = "image " + std::to_string(i);
    if (!images[i].is_object() || !images[i].contains("bufferView")) continue;
    uint64_t v = UnsignedMember(images[i], "bufferView", 0, what);
    if (v >= views.size() || !views[v].is_object()) Fail(what + " names a missing buffer view");
    std::string viewWhat = "buffer view " + std::to_string(v);
    // The largest value as fallback makes a missing "buffer" fail the range check below.
    uint64_t b = UnsignedMember(views[v], "buffer", std::numeric_limits<uint64_t>::max(), viewWhat);
    if (b >= buffers.size() || !buffers[b].is_object()) Fail(viewWhat + " names a missing buffer");
    uint64_t offset = UnsignedMember(views[v], "byteOffset", 0, viewWhat);
    uint64_t length = UnsignedMember(views[v], "byteLength", 0, viewWhat);
    uint64_t bufferLength = UnsignedMember(buffers[b], "byteLength", 0, "buffer " + std::to_string(b));
    // Offset first, so the subtraction cannot wrap: offset 90 and length 20 in 100 bytes fail as
    // 20 > 10. The INT32_MAX limit fits the int size the image callback takes.
    if (offset > bufferLength || length > bufferLength - offset || length == 0 || length > uint64_t(INT32_MAX))
      Fail(viewWhat + " lies outside its buffer");
  }
}

}  // namespace orv::gltf_detail

/*
 * Imports a glTF model from memory in three stages: the JSON is checked, the loader parses it and
 * calls back for images and outside files, and Importer converts the loader's model into a
 * GltfModel. One Budget runs through the callbacks and the conversion, so their costs add up
 * against a single limit. Problems travel as ImportError; the callbacks turn it into the loader's
 * error text, and ImportGltf turns what reaches it into the result's error.
 */
#include "backends/linux/gltf_import.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "backends/linux/bounded_json.h"
#include "backends/linux/image_probe.h"
#include "backends/linux/package_format.h"

namespace orv {
namespace {

using nlohmann::json;

// A type of its own, so that ImportGltf can show these messages as they are and put "malformed
// model" before those of other exceptions.
class ImportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Does not return, so code after a failed check can rely on the condition it tested.
[[noreturn]] void Fail(const std::string& reason) { throw ImportError(reason); }

// Everything the import allocates beyond the input itself draws from one allowance.
class Budget {
 public:
  explicit Budget(uint64_t bytes) : left_(bytes) {}
  // Compares before subtracting, as the unsigned remainder would wrap. With 100 left, 60 leaves
  // 40; a further 41 throws and the 40 stay. Nothing is given back when memory is freed.
  void Spend(uint64_t bytes, const std::string& what) {
    if (bytes > left_) Fail(what + " exceed the model's size limit");
    left_ -= bytes;
  }

 private:
  uint64_t left_;
};

// State the loader's C callbacks reach through their user pointer.
struct Context {
  // Both references borrow from ImportGltf's arguments, so a Context must not outlive that call.
  const GltfLimits& limits;
  const GltfFileReader& read;
  Budget budget;
};

// ---- checks before the library sees the document -------------------------------------------

std::string_view GlbJson(std::span<const uint8_t> bytes) {
  // header (magic, version, length), then the first chunk: length, type, JSON
  if (bytes.size() < 20) Fail("not a binary glTF file (too short)");
  uint32_t length;
  // The chunk length sits at bytes 12 to 15; memcpy reads it without needing alignment. It is not
  // used until the magic has been checked.
  std::memcpy(&length, bytes.data() + 12, 4);
  if (std::memcmp(bytes.data(), "glTF", 4) != 0) Fail("not a binary glTF file");
  // At least 20 bytes are known to be there, so the subtraction cannot wrap. The view returned
  // borrows from the input.
  if (length > bytes.size() - 20) Fail("the JSON chunk runs past the end of the file");
  return {reinterpret_cast<const char*>(bytes.data() + 20), length};
}

// Keeps "absent" apart from "wrong": a missing member gives the fallback, a negative, fractional
// or non-numeric one fails.
uint64_t UnsignedMember(const json& o, const char* key, uint64_t fallback, const std::string& what) {
  auto it = o.find(key);
  if (it == o.end()) return fallback;
  if (!it->is_number_unsigned()) Fail(what + " \"" + key + "\" is not a whole number");
  return it->get<uint64_t>();
}

// The library reads image bytes from buffer views without checking the view against its buffer,
// and nests "extras" recursively; both are settled here first.
void CheckDocument(std::string_view text, const GltfLimits& limits) {
  std::string why;
  auto doc = ParseBoundedJson(text, &why);
  if (!doc) Fail(why);
  if (!doc->is_object()) Fail("the document is not a JSON object");
  for (auto& [key, value] : doc->items())
    if (value.is_array() && value.size() > limits.maxItems)
      Fail("\"" + key + "\" lists " + std::to_string(value.size()) + " items (at most " +
           std::to_string(limits.maxItems) + ")");
  // Gives later code a list to index even when the member is missing or is not an array. The empty
  // list is static because a reference to it is returned.
  auto array = [&](const char* key) -> const json& {
    static const json empty = json::array();
    auto it = doc->find(key);
    return it != doc->end() && it->is_array() ? *it : empty;
  };
  const json& images = array("images");
  const json& views = array("bufferViews");
  const json& buffers = array("buffers");
  for (size_t i = 0; i < images.size(); ++i) {
    std::string what = "image " + std::to_string(i);
    // An image without a buffer view has its bytes elsewhere, so there is no range to check.
    if (!images[i].is_object() || !images[i].contains("bufferView")) continue;
    uint64_t v = UnsignedMember(images[i], "bufferView", 0, what);
    if (v >= views.size() || !views[v].is_object()) Fail(what + " names a missing buffer view");
    std::string viewWhat = "buffer view " + std::to_string(v);
    // A view without "buffer" gets the largest value, which no list is long enough to hold, and so
    // fails on the next line.
    uint64_t b = UnsignedMember(views[v], "buffer", std::numeric_limits<uint64_t>::max(), viewWhat);
    if (b >= buffers.size() || !buffers[b].is_object()) Fail(viewWhat + " names a missing buffer");
    uint64_t offset = UnsignedMember(views[v], "byteOffset", 0, viewWhat);
    uint64_t length = UnsignedMember(views[v], "byteLength", 0, viewWhat);
    uint64_t bufferLength = UnsignedMember(buffers[b], "byteLength", 0, "buffer " + std::to_string(b));
    // Testing the offset first keeps the subtraction from wrapping: in a buffer of 100, offset 40
    // and length 60 pass, length 61 fails. Empty images are refused, and the INT32_MAX limit keeps
    // the size within the int that LoadImage receives.
    if (offset > bufferLength || length > bufferLength - offset || length == 0 || length > uint64_t(INT32_MAX))
      Fail(viewWhat + " lies outside its buffer");
  }
}

// ---- library callbacks ---------------------------------------------------------------------

bool LoadImage(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
               const unsigned char* bytes, int size, void* user) {
  auto& ctx = *static_cast<Context*>(user);
  std::string what = "image " + std::to_string(index);
  // A zero or negative size becomes an empty span instead of a huge unsigned length.
  std::span<const uint8_t> data(bytes, size > 0 ? size_t(size) : 0);
  // The dimensions come before the decoding so that the side limit and the budget can refuse an
  // image while it is still compressed.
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
    // The decoded size counts, not the file's: 2048 x 1024 pixels at four bytes cost 8388608.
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
  // TextureOf later compares these fields with the pixel count, so they must describe the decoded
  // image.
  image->width = decoded->width;
  image->height = decoded->height;
  image->component = 4;
  image->bits = 8;
  image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  image->image.assign(decoded->pixels.begin(), decoded->pixels.end());
  return true;
}

// The library asks whether a path exists before reading it; only safe paths are offered, and the
// read says whether the file is there.
bool FileExists(const std::string& path, void*) { return IsPackageRelativeUri(path); }
// Unchanged, so no home folder or variable is expanded and the path checked is the path read.
std::string ExpandFilePath(const std::string& path, void*) { return path; }

// Serves buffers and images kept outside the document through the caller's reader. The output is
// filled only after the budget has accepted the size.
bool ReadWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
  auto& ctx = *static_cast<Context*>(user);
  // An empty reader means the caller offers no outside files, so a well-formed path fails too.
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
    // The size is known only once the file has been read, so the charge follows the read.
    ctx.budget.Spend(bytes->size(), "the outside files");
  } catch (const ImportError& e) {
    *err += e.what();
    return false;
  }
  *out = std::move(*bytes);
  return true;
}

// The loader's callback set has a slot for writing; filling it with a refusal keeps the import
// read-only.
bool RefuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  *err += "writing is not supported";
  return false;
}

// ---- accessors -----------------------------------------------------------------------------

// One accessor's elements, after checking that they lie inside their buffer.
struct Elements {
  const uint8_t* data = nullptr;  // none: every element is zero
  size_t count = 0;
  // Distance in bytes between element starts; stays 0 when there is no data.
  size_t stride = 0;
  int componentType = 0;
  int components = 0;
  bool normalized = false;
};

// The gate for all accessor reads: each index is checked before it is followed, and the byte range
// before a pointer is formed. The result points into the model's buffer and is good only while the
// model lives.
Elements AccessorElements(const tinygltf::Model& m, int index, const std::string& what) {
  if (index < 0 || size_t(index) >= m.accessors.size()) Fail(what + " names a missing accessor");
  const tinygltf::Accessor& a = m.accessors[size_t(index)];
  std::string where = what + " (accessor " + std::to_string(index) + ")";
  if (a.sparse.isSparse) Fail(where + " is sparse, which is not supported");
  int componentSize = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
  int components = tinygltf::GetNumComponentsInType(uint32_t(a.type));
  if (componentSize <= 0 || components <= 0) Fail(where + " has an unknown element type");
  Elements e{nullptr, a.count, 0, a.componentType, components, a.normalized};
  size_t elementSize = size_t(componentSize) * size_t(components);
  // No view means all zeros in glTF. The count is still returned, and the readers charge for it
  // before allocating.
  if (a.bufferView < 0) return e;
  if (size_t(a.bufferView) >= m.bufferViews.size()) Fail(where + " names a missing buffer view");
  const tinygltf::BufferView& v = m.bufferViews[size_t(a.bufferView)];
  if (v.buffer < 0 || size_t(v.buffer) >= m.buffers.size()) Fail(where + ": its buffer view names a missing buffer");
  const std::vector<unsigned char>& buffer = m.buffers[size_t(v.buffer)].data;
  if (v.byteOffset > buffer.size() || v.byteLength > buffer.size() - v.byteOffset)
    Fail(where + ": its buffer view lies outside its buffer");
  // Interleaved data sets a stride: positions and normals sharing a view as floats use 24 with
  // elements of 12. Zero means packed.
  e.stride = v.byteStride == 0 ? elementSize : v.byteStride;
  if (e.stride < elementSize) Fail(where + ": the buffer view's stride is smaller than an element");
  if (e.count > 0) {
    size_t room = v.byteLength;
    // Asks whether the last element still fits, without a product that could overflow. Two
    // elements of 12 bytes at stride 24 need 36: a view of 36 gives (36 - 12) / 24 = 1 and passes,
    // 35 gives 0 and fails.
    if (a.byteOffset > room || elementSize > room - a.byteOffset ||
        (e.count - 1) > (room - a.byteOffset - elementSize) / e.stride)
      Fail(where + " runs past the end of its buffer view");
  }
  e.data = buffer.data() + v.byteOffset + a.byteOffset;
  return e;
}

// Normalised unsigned values map to 0..1 and signed ones to -1..1; without the flag the integer's
// own value is returned. The caller must have proved that the component's bytes are there.
float ComponentAsFloat(const uint8_t* p, int type, bool normalized) {
  auto read = [p]<class T>(T) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
  };
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return read(float{});
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return normalized ? float(read(uint8_t{})) / 255.f : float(read(uint8_t{}));
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return normalized ? float(read(uint16_t{})) / 65535.f : float(read(uint16_t{}));
    case TINYGLTF_COMPONENT_TYPE_BYTE:
      // -127 and -128 both become -1; without the clamp -128 would fall slightly below it.
      return normalized ? std::max(float(read(int8_t{})) / 127.f, -1.f) : float(read(int8_t{}));
    case TINYGLTF_COMPONENT_TYPE_SHORT:
      return normalized ? std::max(float(read(int16_t{})) / 32767.f, -1.f) : float(read(int16_t{}));
    default:
      return 0;
  }
}

// Elements of `components` numbers each; floats, or normalised integers when `allowNormalized`.
std::vector<float> ReadFloats(const tinygltf::Model& m, int index, int components, bool allowNormalized,
                              const std::string& what, Budget& budget) {
  // The result is packed whatever the stride was: element i starts at i * components.
  Elements e = AccessorElements(m, index, what);
  bool isFloat = e.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
  if (e.components != components || !(isFloat || (allowNormalized && e.normalized)))
    Fail(what + " has the wrong element type");
  // Charged before the vector exists, so an oversized count is refused without allocating.
  budget.Spend(uint64_t(e.count) * uint64_t(components) * sizeof(float), "the meshes and animations");
  std::vector<float> out(e.count * size_t(components));
  if (!e.data) return out;
  int size = tinygltf::GetComponentSizeInBytes(uint32_t(e.componentType));
  for (size_t i = 0; i < e.count; ++i)
    for (int c = 0; c < components; ++c)
      out[i * size_t(components) + size_t(c)] =
          ComponentAsFloat(e.data + i * e.stride + size_t(c * size), e.componentType, e.normalized);
  return out;
}

// Widens one-, two- or four-byte indices to 32 bits. It does not compare them with a vertex count;
// MeshIndex does that.
std::vector<uint32_t> ReadIndices(const tinygltf::Model& m, int index, const std::string& what, Budget& budget) {
  Elements e = AccessorElements(m, index, what);
  int type = e.componentType;
  if (e.components != 1 ||
      (type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
       type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
    Fail(what + " has the wrong element type");
  budget.Spend(uint64_t(e.count) * sizeof(uint32_t), "the meshes");
  std::vector<uint32_t> out(e.count);
  if (!e.data) return out;
  for (size_t i = 0; i < e.count; ++i) {
    const uint8_t* p = e.data + i * e.stride;
    if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
      out[i] = *p;
    } else if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
      uint16_t v;
      std::memcpy(&v, p, 2);
      out[i] = v;
    } else {
      std::memcpy(&out[i], p, 4);
    }
  }
  return out;
}

// ---- the model -----------------------------------------------------------------------------

bool Finite(const std::vector<double>& values) {
  // An empty list passes, so a transform the node does not give counts as finite.
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// "Arm/L#1" becomes "Arm_L_1", so a slash in a node's name cannot look like a step in the paths
// built from these names.
std::string CleanName(const std::string& name, const std::string& fallback) {
  if (name.empty()) return fallback;
  std::string clean = name;
  // Object paths use "/" and "#".
  std::replace(clean.begin(), clean.end(), '/', '_');
  std::replace(clean.begin(), clean.end(), '#', '_');
  return clean;
}

// A matrix of column vectors into translation, rotation and scale (no shear).
void Decompose(const std::vector<double>& m, GltfNode& node) {
  // The matrix is stored by columns: 0 to 2, 4 to 6 and 8 to 10 are the axes, 12 to 14 the
  // translation. The caller makes sure that there are 16 numbers.
  Vec3 x{float(m[0]), float(m[1]), float(m[2])}, y{float(m[4]), float(m[5]), float(m[6])},
      z{float(m[8]), float(m[9]), float(m[10])};
  node.position = {float(m[12]), float(m[13]), float(m[14])};
  node.scale = {Length(x), Length(y), Length(z)};
  // A negative triple product means the matrix mirrors, which a rotation cannot express, so the x
  // scale takes the sign. Scaling by (1, -1, 1) comes out as scale (-1, 1, 1) with a half turn
  // about z, the same transform.
  if (Dot(Cross(x, y), z) < 0) node.scale.x = -node.scale.x;
  // A flattened y or z axis has no direction to divide out, so the node keeps its default
  // rotation.
  if (node.scale.y != 0 && node.scale.z != 0) node.rotation = Quat::LookRotation(z / node.scale.z, y / node.scale.y);
}

// Converts one parsed model. Nodes come first and pull in the meshes, materials and textures they
// use, so unused ones are left out; clips follow, because they need the node paths. The model and
// budget are borrowed and must outlive it.
class Importer {
 public:
  Importer(const tinygltf::Model& m, Budget& budget, int maxDepth) : m_(m), budget_(budget), maxDepth_(maxDepth) {}

  GltfModel Run() {
    BuildNodes();
    for (size_t i = 0; i < m_.animations.size(); ++i) ImportClip(i);
    // Moves the result out, so an Importer is good for a single Run.
    return std::move(out_);
  }

 private:
  // Nodes of the chosen scene, depth first, each reached once.
  void BuildNodes() {
    std::vector<int> parentOf(m_.nodes.size(), -1);
    for (size_t i = 0; i < m_.nodes.size(); ++i)
      for (int c : m_.nodes[i].children) {
        std::string what = "node " + std::to_string(i);
        if (c < 0 || size_t(c) >= m_.nodes.size()) Fail(what + " names a missing child");
        // Also catches a child listed twice by the same parent. From here on each node has at most
        // one parent, which the walks below rely on.
        if (parentOf[size_t(c)] != -1) Fail("node " + std::to_string(c) + " has two parents");
        parentOf[size_t(c)] = int(i);
      }
    // With one parent each, a node that no parentless node reaches is in a cycle.
    std::vector<char> reached(m_.nodes.size(), 0);
    std::vector<int> todo;
    for (size_t i = 0; i < m_.nodes.size(); ++i)
      if (parentOf[i] == -1) todo.push_back(int(i));
    // Ends without a visited test, since a node with one parent can be pushed only once. If nodes
    // 0 and 1 are each other's child, neither is pushed and both stay unreached.
    while (!todo.empty()) {
      int i = todo.back();
      todo.pop_back();
      reached[size_t(i)] = 1;
      for (int c : m_.nodes[size_t(i)].children) todo.push_back(c);
    }
    for (size_t i = 0; i < m_.nodes.size(); ++i)
      if (!reached[i]) Fail("node " + std::to_string(i) + " is its own ancestor");
    std::vector<int> roots;
    if (!m_.scenes.empty()) {
      // A file with scenes but no default uses the first one.
      int s = m_.defaultScene >= 0 ? m_.defaultScene : 0;
      if (size_t(s) >= m_.scenes.size()) Fail("the default scene is missing");
      roots = m_.scenes[size_t(s)].nodes;
    } else {
      // Without scenes the whole file is the model, and each parentless node is a root.
      for (size_t i = 0; i < m_.nodes.size(); ++i)
        if (parentOf[i] == -1) roots.push_back(int(i));
    }
    newIndex_.assign(m_.nodes.size(), -1);
    paths_.assign(m_.nodes.size(), {});
    struct Pending {
      int source;
      int parent;  // in out_.nodes; -1 for a root
      int depth;
    };
    std::vector<Pending> stack;
    // Pushed in reverse because the stack hands back the last one first; the roots then come out
    // in file order.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
      if (*it < 0 || size_t(*it) >= m_.nodes.size()) Fail("the scene names a missing node");
      // Otherwise the node would be reached both as a root and through its parent.
      if (parentOf[size_t(*it)] != -1) Fail("node " + std::to_string(*it) + " is a scene root and a child");
      stack.push_back({*it, -1, 1});
    }
    while (!stack.empty()) {
      Pending p = stack.back();
      stack.pop_back();
      // With single parents settled above, only a root that the scene lists twice can get here a
      // second time.
      if (newIndex_[size_t(p.source)] != -1) Fail("node " + std::to_string(p.source) + " is listed twice in the scene");
      if (p.depth > maxDepth_) Fail("the node tree is deeper than " + std::to_string(maxDepth_) + " levels");
      // Taken before the push, so it is the new node's place. A parent is stored before its
      // children, so parent indices point backwards.
      int index = int(out_.nodes.size());
      newIndex_[size_t(p.source)] = index;
      out_.nodes.push_back(ImportNode(size_t(p.source)));
      // The reference lasts only until out_.nodes grows again, which happens in the next round.
      const std::string& name = out_.nodes.back().name;
      if (p.parent < 0) {
        out_.roots.push_back(index);
        paths_[size_t(p.source)] = name;
      } else {
        out_.nodes[size_t(p.parent)].children.push_back(index);
        // p.parent counts in the output and parentOf in the source; paths_ is kept by source
        // index, so the parent is looked up again.
        int parentSource = parentOf[size_t(p.source)];
        // Root names are part of the path: Hand under Arm under Body gives "Body/Arm/Hand".
        paths_[size_t(p.source)] = paths_[size_t(parentSource)] + "/" + name;
      }
      const auto& children = m_.nodes[size_t(p.source)].children;
      // Reversed like the roots, to keep siblings in file order.
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({*it, index, p.depth + 1});
    }
  }

  GltfNode ImportNode(size_t i) {
    const tinygltf::Node& n = m_.nodes[i];
    std::string what = "node " + std::to_string(i);
    GltfNode node;
    node.name = CleanName(n.name, "Node" + std::to_string(i));
    if (!Finite(n.translation) || !Finite(n.rotation) || !Finite(n.scale) || !Finite(n.matrix))
      Fail(what + " has a transform that is not a finite number");
    // A matrix takes precedence over separate translation, rotation and scale. Lists of an
    // unexpected length are passed over and leave the node's defaults.
    if (n.matrix.size() == 16) {
      Decompose(n.matrix, node);
    } else {
      if (n.translation.size() == 3)
        node.position = {float(n.translation[0]), float(n.translation[1]), float(n.translation[2])};
      if (n.rotation.size() == 4) {
        Quat q{float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]), float(n.rotation[3])};
        float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        // Scales the quaternion to length 1: (0, 0, 0, 2) becomes (0, 0, 0, 1). One too short to
        // have a direction is ignored instead of divided by nearly zero.
        if (length > 1e-6f) node.rotation = {q.x / length, q.y / length, q.z / length, q.w / length};
      }
      if (n.scale.size() == 3) node.scale = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
    }
    // -1 is the loader's "no mesh"; other negative numbers are refused below.
    if (n.mesh >= 0) {
      if (size_t(n.mesh) >= m_.meshes.size()) Fail(what + " names a missing mesh");
      node.mesh = MeshIndex(size_t(n.mesh));
    } else if (n.mesh < -1) {
      Fail(what + " names a missing mesh");
    }
    return node;
  }

  // Merges a mesh's primitives into one Mesh with a submesh for each, and a material index at the
  // same position in out.materials. The result is remembered, so nodes that share a source mesh
  // share one index and the budget is charged once.
  int MeshIndex(size_t source) {
    if (auto it = meshIndex_.find(source); it != meshIndex_.end()) return it->second;
    const tinygltf::Mesh& gm = m_.meshes[source];
    std::string what = "mesh " + std::to_string(source);
    GltfMesh out;
    out.mesh = std::make_shared<Mesh>();
    Mesh& mesh = *out.mesh;
    mesh.name = CleanName(gm.name, "Mesh" + std::to_string(source));
    for (size_t p = 0; p < gm.primitives.size(); ++p) {
      const tinygltf::Primitive& prim = gm.primitives[p];
      std::string pw = what + " primitive " + std::to_string(p);
      // -1 means the primitive gives no mode, for which glTF's default is triangles.
      if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES) Fail(pw + " is not a list of triangles");
      auto attribute = [&](const char* name) {
        auto it = prim.attributes.find(name);
        return it == prim.attributes.end() ? -1 : it->second;
      };
      int positionAccessor = attribute("POSITION");
      if (positionAccessor < 0) Fail(pw + " has no positions");
      std::vector<float> positions = ReadFloats(m_, positionAccessor, 3, false, pw + " positions", budget_);
      size_t count = positions.size() / 3;
      // Vertices already taken from earlier primitives; this primitive's indices are shifted by
      // it.
      size_t base = mesh.positions.size();
      // Keeps each shifted index within 32 bits.
      if (count > size_t(UINT32_MAX) - base) Fail(what + " has too many vertices");
      // Pays for the mesh's own arrays, on top of what ReadFloats charged for its temporary ones.
      // Normals and texture coordinates are counted even if absent, since later padding may create
      // them.
      budget_.Spend(uint64_t(count) * (sizeof(Vec3) * 2 + sizeof(Vec2)), "the meshes");
      for (size_t v = 0; v < count; ++v)
        mesh.positions.push_back({positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]});
      if (int a = attribute("NORMAL"); a >= 0) {
        auto normals = ReadFloats(m_, a, 3, false, pw + " normals", budget_);
        if (normals.size() != positions.size()) Fail(pw + " has a different number of normals and positions");
        // Gives earlier primitives without normals zeros, so that these land beside their
        // positions. After 100 vertices without normals, the list grows to 100 before the new ones
        // are added.
        mesh.normals.resize(base);
        for (size_t v = 0; v < count; ++v)
          mesh.normals.push_back({normals[3 * v], normals[3 * v + 1], normals[3 * v + 2]});
      }
      if (int a = attribute("TEXCOORD_0"); a >= 0) {
        auto uvs = ReadFloats(m_, a, 2, true, pw + " texture coordinates", budget_);
        if (uvs.size() / 2 != count) Fail(pw + " has a different number of texture coordinates and positions");
        // The same padding as for the normals.
        mesh.uvs.resize(base);
        for (size_t v = 0; v < count; ++v) mesh.uvs.push_back({uvs[2 * v], uvs[2 * v + 1]});
      }
      std::vector<uint32_t> indices;
      if (prim.indices >= 0) {
        indices = ReadIndices(m_, prim.indices, pw + " indices", budget_);
        for (uint32_t& i : indices) {
          // Tested before the shift, against this primitive's own vertices. With 100 earlier
          // vertices, index 5 becomes 105; an index equal to count would reach into the next
          // primitive.
          if (i >= count) Fail(pw + " has an index past its vertices");
          i += uint32_t(base);
        }
      } else {
        // Without indices the vertices are used in order, so the list is made up here and charged
        // here.
        budget_.Spend(uint64_t(count) * sizeof(uint32_t), "the meshes");
        indices.resize(count);
        for (size_t i = 0; i < count; ++i) indices[i] = uint32_t(base + i);
      }
      if (indices.size() % 3 != 0) Fail(pw + " has an index count that is not a multiple of 3");
      mesh.submeshes.push_back(std::move(indices));
      out.materials.push_back(MaterialIndex(prim.material, pw));
    }
    // Attributes that only some primitives have are zero for the others.
    if (!mesh.normals.empty()) mesh.normals.resize(mesh.positions.size());
    // Lists that no primitive filled stay empty, which marks the attribute as absent.
    if (!mesh.uvs.empty()) mesh.uvs.resize(mesh.positions.size());
    int index = int(out_.meshes.size());
    out_.meshes.push_back(std::move(out));
    meshIndex_[source] = index;
    return index;
  }

  // Like MeshIndex, converts on first use and remembers the index. Source -1, a primitive without
  // a material, is a key too, so all such primitives share one "Default".
  int MaterialIndex(int source, const std::string& what) {
    if (source < -1 || (source >= 0 && size_t(source) >= m_.materials.size())) Fail(what + " names a missing material");
    if (auto it = materialIndex_.find(source); it != materialIndex_.end()) return it->second;
    auto material = std::make_shared<Material>();
    if (source == -1) {
      material->name = "Default";
    } else {
      const tinygltf::Material& gm = m_.materials[size_t(source)];
      material->name = CleanName(gm.name, "Material" + std::to_string(source));
      const auto& c = gm.pbrMetallicRoughness.baseColorFactor;
      // A missing or non-finite colour leaves the material's default instead of failing the
      // import.
      if (c.size() == 4 && Finite(c)) material->color = {float(c[0]), float(c[1]), float(c[2]), float(c[3])};
      int texture = gm.pbrMetallicRoughness.baseColorTexture.index;
      if (texture >= 0) material->SetTexture("dayTexture", TextureOf(texture, "material " + std::to_string(source)));
    }
    int index = int(out_.materials.size());
    out_.materials.push_back(std::move(material));
    materialIndex_[source] = index;
    return index;
  }

  // The caller has ruled out negative numbers. Results are kept by image, so two textures that use
  // the same image share one Texture.
  std::shared_ptr<Texture> TextureOf(int texture, const std::string& what) {
    if (size_t(texture) >= m_.textures.size()) Fail(what + " names a missing texture");
    int source = m_.textures[size_t(texture)].source;
    if (source < 0) return nullptr;  // an image only an extension knows
    if (size_t(source) >= m_.images.size()) Fail("texture " + std::to_string(texture) + " names a missing image");
    if (auto it = textures_.find(source); it != textures_.end()) return it->second;
    const tinygltf::Image& image = m_.images[size_t(source)];
    // Stops images that never went through LoadImage or whose pixel count disagrees with their
    // size. A 2 x 2 image must have 16 bytes.
    if (image.image.empty() || image.component != 4 || image.bits != 8 ||
        image.image.size() != size_t(image.width) * size_t(image.height) * 4)
      Fail("image " + std::to_string(source) + " could not be read");
    auto t = std::make_shared<Texture>();
    t->name = CleanName(image.name, "Image" + std::to_string(source));
    t->width = image.width;
    t->height = image.height;
    t->pixels.assign(image.image.begin(), image.image.end());
    textures_[source] = t;
    return t;
  }

  // Turns each usable channel into a curve aimed at a node path. It needs newIndex_ and paths_, so
  // BuildNodes must have run.
  void ImportClip(size_t a) {
    const tinygltf::Animation& ga = m_.animations[a];
    std::string what = "animation " + std::to_string(a);
    auto clip = std::make_shared<AnimationClip>();
    clip->name = ga.name.empty() ? "Animation" + std::to_string(a) : ga.name;
    for (size_t c = 0; c < ga.channels.size(); ++c) {
      const tinygltf::AnimationChannel& ch = ga.channels[c];
      std::string cw = what + " channel " + std::to_string(c);
      AnimationCurve curve;
      // Position and scale have three numbers a key; rotation, a quaternion, has four.
      int components = 3;
      if (ch.target_path == "translation") {
        curve.property = AnimatedProperty::Position;
      } else if (ch.target_path == "rotation") {
        curve.property = AnimatedProperty::Rotation;
        components = 4;
      } else if (ch.target_path == "scale") {
        curve.property = AnimatedProperty::Scale;
      } else {
        continue;  // morph weights
      }
      if (ch.target_node < 0 || size_t(ch.target_node) >= m_.nodes.size()) Fail(cw + " names a missing node");
      // Skipped before its sampler is looked at, so such a channel costs no budget.
      if (newIndex_[size_t(ch.target_node)] == -1) continue;  // not in the model's scene
      if (ch.sampler < 0 || size_t(ch.sampler) >= ga.samplers.size()) Fail(cw + " names a missing sampler");
      const tinygltf::AnimationSampler& s = ga.samplers[size_t(ch.sampler)];
      curve.target = paths_[size_t(ch.target_node)];
      // Anything but these two, linear included, leaves the curve's default interpolation.
      if (s.interpolation == "STEP")
        curve.interpolation = CurveInterpolation::Step;
      else if (s.interpolation == "CUBICSPLINE")
        curve.interpolation = CurveInterpolation::CubicSpline;
      curve.times = ReadFloats(m_, s.input, 1, false, cw + " times", budget_);
      // Times may repeat but not go back: 0, 1, 1, 2 passes and 0, 2, 1 fails. The finite test is
      // needed because comparisons with NaN are false.
      for (size_t k = 0; k < curve.times.size(); ++k)
        if (!std::isfinite(curve.times[k]) || curve.times[k] < 0 || (k > 0 && curve.times[k] < curve.times[k - 1]))
          Fail(cw + " has times that are not finite and increasing");
      std::vector<float> values = ReadFloats(m_, s.output, components, true, cw + " values", budget_);
      // A cubic spline stores an in-tangent, the value and an out-tangent for each key. Ten
      // rotation keys then need 10 * 3 * 4 = 120 numbers, which become 30 stored values.
      size_t perKey = curve.interpolation == CurveInterpolation::CubicSpline ? 3 : 1;
      if (values.size() != curve.times.size() * perKey * size_t(components))
        Fail(cw + " has a value count that does not match its times");
      budget_.Spend(uint64_t(values.size() / size_t(components)) * sizeof(Vec4), "the animations");
      // Three-number values get 0 as their fourth. The length check above keeps each step inside
      // the list.
      for (size_t v = 0; v < values.size(); v += size_t(components))
        curve.values.push_back({values[v], values[v + 1], values[v + 2], components == 4 ? values[v + 3] : 0.f});
      // The clip lasts as long as its longest curve: curves ending at 1.5 and 2 give 2. A curve
      // without keys has no last time to read.
      if (!curve.times.empty()) clip->length = std::max(clip->length, curve.times.back());
      clip->curves.push_back(std::move(curve));
    }
    // Kept even if all channels were skipped, so clips stay in the file's order and number.
    out_.clips.push_back(std::move(clip));
  }

  const tinygltf::Model& m_;
  Budget& budget_;
  int maxDepth_;
  GltfModel out_;
  std::vector<int> newIndex_;       // source node -> out_.nodes, -1 outside the scene
  std::vector<std::string> paths_;  // source node -> path below the roots
  // Source mesh to its place in out_.meshes.
  std::map<size_t, int> meshIndex_;
  // Source material to its place in out_.materials, with -1 for the default.
  std::map<int, int> materialIndex_;
  // Keyed by source image, not by texture.
  std::map<int, std::shared_ptr<Texture>> textures_;
};

}  // namespace

// Returns failures in result.error instead of throwing for them. The input must stay in place
// during the call, since the JSON text is a view into it.
GltfResult ImportGltf(std::span<const uint8_t> bytes, bool binary, const GltfFileReader& read,
                      const GltfLimits& limits) {
  GltfResult result;
  try {
    // The loader takes the size as unsigned, so a larger one would be cut short by the casts
    // below.
    if (bytes.size() > UINT32_MAX) Fail("the file is larger than 4 GiB");
    std::string_view text =
        binary ? GlbJson(bytes) : std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    CheckDocument(text, limits);

    // Declared outside the loader's calls because the callbacks keep its address; its budget then
    // passes to the Importer with what is left.
    Context ctx{limits, read, Budget(limits.maxBytes)};
    tinygltf::TinyGLTF loader;
    // Both sets of callbacks must be in place before loading, which is when images and outside
    // files are fetched.
    loader.SetImageLoader(&LoadImage, &ctx);
    loader.SetFsCallbacks({&FileExists, &ExpandFilePath, &ReadWholeFile, &RefuseWrite, &ctx});
    tinygltf::Model model;
    std::string err, warn;
    bool ok = binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), unsigned(bytes.size()), "")
                     : loader.LoadASCIIFromString(&model, &err, &warn, text.data(), unsigned(text.size()), "");
    if (!ok) {
      while (!err.empty() && err.back() == '\n') err.pop_back();
      // The loader's own text is used when it gave one. Warnings are collected but do not reach
      // the result.
      Fail(err.empty() ? "not a glTF 2.0 model" : err);
    }
    // Assigned only when Run succeeds, so a failed import leaves no half-built model behind.
    result.model = Importer(model, ctx.budget, limits.maxDepth).Run();
  } catch (const ImportError& e) {
    // Must come before the std::exception handler, which would also match an ImportError.
    result.error = e.what();
  } catch (const std::exception& e) {
    // The library throws on some malformed input (an empty binary chunk, for one).
    result.error = std::string("malformed model: ") + e.what();
  }
  return result;
}

}  // namespace orv

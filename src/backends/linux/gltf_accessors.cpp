/*
 * Turns glTF accessors into plain float or index arrays. ReadFloats and ReadIndices both go
 * through AccessorElements, which proves that the elements lie inside their buffer, then check the
 * type, charge the budget and copy element by element. A bad accessor ends in Fail, so callers get
 * a full array or an exception.
 */
#include "backends/linux/gltf_import_parts.h"

#include <algorithm>
#include <cstring>

namespace orv::gltf_detail {

namespace {

// One accessor's elements, after checking that they lie inside their buffer.
struct Elements {
  const uint8_t* data = nullptr;  // none: every element is zero
  size_t count = 0;
  // Bytes from the start of one element to the start of the next.
  size_t stride = 0;
  int componentType = 0;
  int components = 0;
  bool normalized = false;
};

// Follows accessor, buffer view and buffer in turn, checking each index before it is used. The
// pointer returned borrows from the model.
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
  // An accessor without a buffer view is valid glTF and stands for zeros; data stays null and the
  // readers return their zeroed arrays.
  if (a.bufferView < 0) return e;
  if (size_t(a.bufferView) >= m.bufferViews.size()) Fail(where + " names a missing buffer view");
  const tinygltf::BufferView& v = m.bufferViews[size_t(a.bufferView)];
  if (v.buffer < 0 || size_t(v.buffer) >= m.buffers.size()) Fail(where + ": its buffer view names a missing buffer");
  const std::vector<unsigned char>& buffer = m.buffers[size_t(v.buffer)].data;
  if (v.byteOffset > buffer.size() || v.byteLength > buffer.size() - v.byteOffset)
    Fail(where + ": its buffer view lies outside its buffer");
  // A stride of 0 means tightly packed: three floats give 12.
  e.stride = v.byteStride == 0 ? elementSize : v.byteStride;
  if (e.stride < elementSize) Fail(where + ": the buffer view's stride is smaller than an element");
  if (e.count > 0) {
    size_t room = v.byteLength;
    // Written with subtraction and division so that large numbers cannot wrap. With offset 4,
    // element size 12, stride 16 and 10 elements, a view of 160 bytes gives (160 - 4 - 12) / 16 =
    // 9 and passes; 159 gives 8 and fails.
    if (a.byteOffset > room || elementSize > room - a.byteOffset ||
        (e.count - 1) > (room - a.byteOffset - elementSize) / e.stride)
      Fail(where + " runs past the end of its buffer view");
  }
  e.data = buffer.data() + v.byteOffset + a.byteOffset;
  return e;
}

float ComponentAsFloat(const uint8_t* p, int type, bool normalized) {
  // Copies through memcpy because the bytes need not be aligned for T.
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
      // Signed types have one value more below zero: -128 / 127 is about -1.008, so it is raised
      // to -1.
      return normalized ? std::max(float(read(int8_t{})) / 127.f, -1.f) : float(read(int8_t{}));
    case TINYGLTF_COMPONENT_TYPE_SHORT:
      return normalized ? std::max(float(read(int16_t{})) / 32767.f, -1.f) : float(read(int16_t{}));
    default:
      return 0;
  }
}

}  // namespace

std::vector<float> ReadFloats(const tinygltf::Model& m, int index, int components, bool allowNormalized,
                              const std::string& what, Budget& budget) {
  Elements e = AccessorElements(m, index, what);
  bool isFloat = e.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
  if (e.components != components || !(isFloat || (allowNormalized && e.normalized)))
    Fail(what + " has the wrong element type");
  // Charged before the allocation, since an accessor without a view can claim a large count with
  // no bytes behind it.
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

std::vector<uint32_t> ReadIndices(const tinygltf::Model& m, int index, const std::string& what, Budget& budget) {
  Elements e = AccessorElements(m, index, what);
  int type = e.componentType;
  if (e.components != 1 ||
      (type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
       type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
    Fail(what + " has the wrong element type");
  // The charge is for the widened 32-bit output: 1000 one-byte indices cost 4000.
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

}  // namespace orv::gltf_detail

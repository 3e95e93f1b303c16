/*
 * Builds a small binary glTF model in memory, imports it and checks the nodes, meshes, materials
 * and pixels that come out. TexturedModel keeps the JSON apart from the binary data, so a test can
 * spoil one field before Glb packs the two together. Glb works out the chunk sizes, but the
 * offsets inside the buffer are written by hand in the JSON. Refused models must give no model and
 * an error that names the reason.
 */
#include "backends/linux/gltf_import.h"

#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>

namespace orv {
namespace {

using nlohmann::json;

// Copies the bytes as they lie in memory, so numbers come out little-endian, as glTF wants, on a
// little-endian machine.
void Append(std::vector<uint8_t>& out, const void* data, size_t size) {
  auto* p = static_cast<const uint8_t*>(data);
  out.insert(out.end(), p, p + size);
}

// Fills up to a multiple of four, as glTF chunks need: 5 bytes get 3 more, 8 bytes get none.
void Pad(std::vector<uint8_t>& out, uint8_t with) {
  while (out.size() % 4 != 0) out.push_back(with);
}

// A binary glTF: header, JSON chunk, binary chunk.
std::vector<uint8_t> Glb(const json& doc, std::vector<uint8_t> bin) {
  std::string text = doc.dump();
  std::vector<uint8_t> js(text.begin(), text.end());
  // Spaces keep the JSON readable by a parser; zeros there would not. Padding comes before the
  // header, whose lengths include it.
  Pad(js, ' ');
  Pad(bin, 0);
  // The total is the 12-byte header plus 8 bytes before each chunk plus both padded chunks. JSON
  // of 100 bytes and data of 40 give 168.
  uint32_t header[3] = {0x46546c67, 2, uint32_t(12 + 8 + js.size() + 8 + bin.size())};
  uint32_t jsonChunk[2] = {uint32_t(js.size()), 0x4e4f534a}, binChunk[2] = {uint32_t(bin.size()), 0x004e4942};
  std::vector<uint8_t> out;
  Append(out, header, sizeof header);
  Append(out, jsonChunk, sizeof jsonChunk);
  Append(out, js.data(), js.size());
  Append(out, binChunk, sizeof binChunk);
  Append(out, bin.data(), bin.size());
  return out;
}

// A quad's worth of data and a 2 x 1 PNG in one buffer, laid out as the views below say.
struct Model {
  json doc;
  std::vector<uint8_t> bin;
};

// The order of the Append calls fixes the offsets in the buffer views: 36 bytes of positions at 0,
// 36 of normals at 36, 24 of texture coordinates at 72, and the PNG at 96. A change to one array
// moves all that follow.
Model TexturedModel() {
  Model m;
  float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
  float uvs[] = {0, 0, 1, 0, 0, 1};
  Append(m.bin, positions, sizeof positions);
  Append(m.bin, normals, sizeof normals);
  Append(m.bin, uvs, sizeof uvs);
  std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 0, 255, 255};
  std::vector<uint8_t> png = EncodePng(rgba, 2, 1);
  Append(m.bin, png.data(), png.size());
  // The matrix is stored column by column, so its last four numbers hold the translation 4, 5, 6.
  // Two primitives share accessor 0, and the second has neither normals nor a material.
  m.doc = {
      {"asset", {{"version", "2.0"}}},
      {"nodes",
       {{{"name", "Model"}, {"children", {1}}},
        {{"name", "Panel/Front"}, {"mesh", 0}, {"matrix", {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 4, 5, 6, 1}}}}},
      {"meshes",
       {{{"primitives",
          {{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 2}}}, {"material", 0}},
           {{"attributes", {{"POSITION", 0}}}}}}}}},
      {"materials", {{{"name", "Glass"}, {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}}},
      {"textures", {{{"source", 0}}}},
      {"images", {{{"bufferView", 3}, {"mimeType", "image/png"}}}},
      {"buffers", {{{"byteLength", m.bin.size()}}}},
      {"bufferViews",
       {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
        {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 36}},
        {{"buffer", 0}, {"byteOffset", 72}, {"byteLength", 24}},
        {{"buffer", 0}, {"byteOffset", 96}, {"byteLength", png.size()}}}},
      {"accessors",
       {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
        {{"bufferView", 1}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
        {{"bufferView", 2}, {"componentType", 5126}, {"count", 3}, {"type", "VEC2"}}}},
  };
  return m;
}

GltfResult Import(const Model& m) { return ImportGltf(Glb(m.doc, m.bin), true, nullptr); }

TEST(GltfImport, BinaryModelGivesNodesMeshesAndTexturedMaterials) {
  GltfResult r = Import(TexturedModel());
  ASSERT_TRUE(r.model) << r.error;
  const GltfModel& m = *r.model;
  ASSERT_EQ(m.roots, (std::vector<int>{0}));
  // Node 0 is the only root, because node 1 is listed as its child.
  const GltfNode& front = m.nodes[size_t(m.nodes[0].children.at(0))];
  EXPECT_EQ(front.name, "Panel_Front") << "names stay usable in object paths";
  EXPECT_EQ(front.position, (Vec3{4, 5, 6}));
  EXPECT_EQ(front.scale, (Vec3{2, 2, 2}));

  const GltfMesh& mesh = m.meshes.at(size_t(front.mesh));
  // Both primitives read the same three positions, yet each adds its own copy, giving six.
  EXPECT_EQ(mesh.mesh->positions.size(), 6u) << "each primitive brings its own vertices";
  EXPECT_EQ(mesh.mesh->normals.size(), 6u);
  // Vertex 4 belongs to the second primitive. Filling in zeros keeps normals and positions the
  // same length.
  EXPECT_EQ(mesh.mesh->normals[4], (Vec3{})) << "a primitive without normals gets zero ones";
  EXPECT_EQ(mesh.mesh->uvs[1], (Vec2{1, 0}));
  // The model has no indices, so they are counted up, and the second primitive's are shifted by
  // the three vertices before it.
  EXPECT_EQ(mesh.mesh->submeshes, (std::vector<std::vector<uint32_t>>{{0, 1, 2}, {3, 4, 5}}));

  ASSERT_EQ(mesh.materials.size(), 2u);
  const Material& glass = *m.materials[size_t(mesh.materials[0])];
  EXPECT_EQ(glass.name, "Glass");
  // The base colour texture of the glTF material is kept under this name.
  auto texture = glass.GetTexture("dayTexture");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width, 2);
  // PNG loses nothing, so the pixels match exactly. With a single row, this does not test the
  // order of rows.
  EXPECT_EQ(std::vector<uint8_t>(texture->pixels.begin(), texture->pixels.end()),
            (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
  EXPECT_FALSE(m.materials[size_t(mesh.materials[1])]->GetTexture("dayTexture")) << "no material: a plain one";
}

TEST(GltfImport, ModelsThatPointOutsideTheirDataAreRefused) {
  // Each edit changes the JSON only, while the buffer stays as built. For example, four VEC3
  // floats need 48 bytes where the view holds 36, and moving the image view to offset 0 makes it
  // start with positions instead of a PNG.
  struct Case {
    const char* what;
    void (*edit)(json&);
    const char* reason;
  } cases[] = {
      {"image view past its buffer", [](json& d) { d["bufferViews"][3]["byteOffset"] = 1000; },
       "buffer view 3 lies outside its buffer"},
      {"accessor past its view", [](json& d) { d["accessors"][0]["count"] = 4; },
       "runs past the end of its buffer view"},
      {"missing accessor", [](json& d) { d["meshes"][0]["primitives"][0]["indices"] = 9; }, "out of bounds"},
      {"child cycle", [](json& d) { d["nodes"][1]["children"] = {0}; }, "is its own ancestor"},
      {"non-triangles", [](json& d) { d["meshes"][0]["primitives"][1]["mode"] = 1; }, "not a list of triangles"},
      {"image not PNG or JPEG", [](json& d) { d["bufferViews"][3]["byteOffset"] = 0; },
       "image 0 is not a PNG or JPEG file"},
  };
  for (const Case& c : cases) {
    // A fresh model for each case, so that edits do not add up.
    Model m = TexturedModel();
    c.edit(m.doc);
    GltfResult r = Import(m);
    EXPECT_FALSE(r.model) << c.what;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.what << ": " << r.error;
  }
}

TEST(GltfImport, DecodedSizeIsBounded) {
  // The same model imports without this limit. Six vertices with position, normal and texture
  // coordinates take 6 x 32 = 192 bytes, already more than 100.
  GltfResult r = ImportGltf(Glb(TexturedModel().doc, TexturedModel().bin), true, nullptr, {.maxBytes = 100});
  EXPECT_FALSE(r.model);
  EXPECT_NE(r.error.find("exceed the model's size limit"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace orv

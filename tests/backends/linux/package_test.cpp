/*
 * Builds content packages in memory as lists of paths and bytes, writes them as zip archives into
 * a temporary folder and opens them with ZipPackageLoader. FullPackage is the valid starting
 * point, and most failure cases change one thing in it, so the expected reason can be tied to that
 * change. Faults of the archive or its manifest must fail the open, while a fault inside one entry
 * must fail only the take of that entry and leave a log line. The fixture's runtime supplies the
 * log and the current scene in which taken templates are found. The last tests pack a folder and
 * check packages without taking their entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "backends/linux/image_codecs.h"
#include "backends/linux/package_writer.h"
#include "backends/linux/package_zip.h"
#include "engine/core/runtime.h"
#include "platform/ui.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

using nlohmann::json;

std::string Bytes(const std::vector<uint8_t>& v) { return {v.begin(), v.end()}; }
// Only borrows the bytes, so the string must outlive the span; passing a temporary and keeping the
// result would leave it dangling.
std::span<const uint8_t> AsSpan(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// Copies the numbers in the machine's own byte order. glTF buffers are little-endian, so the model
// data built from this suits little-endian machines. T is named at each call because it sets the
// width: four uint16_t values give 8 bytes, four floats 16.
template <class T>
std::string Raw(std::initializer_list<T> values) {
  std::string out(values.size() * sizeof(T), '\0');
  std::memcpy(out.data(), values.begin(), out.size());
  return out;
}

// Every channel, alpha included, is 200. Tests rely on the dimensions and on equal calls giving
// equal bytes, not on the picture.
std::string Png(int width, int height) {
  std::vector<uint8_t> rgba(size_t(width * height * 4), 200);
  return Bytes(EncodePng(rgba, width, height));
}

// Each inner pair begins with a string, which makes nlohmann build an object here and not an array
// of arrays.
json Entry(const std::string& name, const std::string& kind, const std::string& file) {
  return {{"name", name}, {"kind", kind}, {"file", file}};
}

// A model with two scene roots listed out of index order, a child, and a triangle whose data lies
// in a second file of the package.
json TriangleModel() {
  // Nodes are referred to by index: 0 is Second, 1 Leaf, 2 First and 3 Middle. The scene lists 2
  // before 0, and Second lists 3 before 1, so a reader that walked the nodes by index would get
  // both orders wrong. The buffer views lie one after another at 0, 36, 44 and 52 and end at 76 of
  // the 84 bytes.
  return {
      {"asset", {{"version", "2.0"}}},
      {"scene", 0},
      {"scenes", {{{"nodes", {2, 0}}}}},
      {"nodes",
       {{{"name", "Second"}, {"children", {3, 1}}},
        {{"name", "Leaf"}},
        {{"name", "First"}, {"mesh", 0}, {"translation", {1, 2, 3}}, {"scale", {2, 2, 2}}},
        {{"name", "Middle"}}}},
      {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}, {"material", 0}}}}}}},
      {"materials", {{{"name", "Wall"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}}}}}},
      {"buffers", {{{"byteLength", 84}, {"uri", "data/mesh.bin"}}}},
      {"bufferViews",
       {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
        {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 8}},
        {{"buffer", 0}, {"byteOffset", 44}, {"byteLength", 8}},
        {{"buffer", 0}, {"byteOffset", 52}, {"byteLength", 24}}}},
      {"accessors",
       {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
        {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}},
        {{"bufferView", 2}, {"componentType", 5126}, {"count", 2}, {"type", "SCALAR"}},
        {{"bufferView", 3}, {"componentType", 5126}, {"count", 2}, {"type", "VEC3"}}}},
      {"animations",
       {{{"name", "Rise"},
         {"channels", {{{"sampler", 0}, {"target", {{"node", 1}, {"path", "translation"}}}}}},
         {"samplers", {{{"input", 2}, {"output", 3}}}}}}},
  };
}

// Positions, indices (padded to 4 bytes), key times and key values of the model above.
std::string MeshBin() {
  // The order and sizes must match the buffer views: 36 bytes of positions, 8 of indices, 8 of
  // times and 24 of key values, then 8 spare bytes to reach the stated 84. The tests also patch
  // this data by offset.
  return Raw<float>({0, 0, 0, 1, 0, 0, 0, 1, 0}) + Raw<uint16_t>({0, 1, 2, 0}) + Raw<float>({0, 1}) +
         Raw<float>({0, 0, 0, 0, 5, 0}) + std::string(8, '\0');
}

// Files of a package with one entry of every kind.
std::vector<PackageFile> FullPackage() {
  // Tests reach into this list by position: entry 0 is the model, entry 4 the animator, and an
  // error message is expected to name entry 0. New entries belong at the end.
  json manifest = {{"entries",
                    {Entry("Unit", "template", "unit.gltf"), Entry("UnitMat0", "material", "mat0.json"),
                     Entry("UnitMat0Tex1", "texture", "day.png"), Entry("floorUnit", "text", "floor.txt"),
                     Entry("animUnit", "animator", "anim.json")}}};
  // Maps the surface name used inside the model to a material entry of the package; without it the
  // model's "Wall" would have no link to UnitMat0.
  manifest["entries"][0]["materials"] = {{"Wall", "UnitMat0"}};
  manifest["entries"][4]["clips"] = "unit.gltf";
  json material = {{"shader", "daynight"},
                   {"color", {1, 1, 1, 0.5}},
                   {"textures", {{"dayTexture", "UnitMat0Tex1"}}},
                   {"floats", {{"nightBlend", 1}}}};
  // The manifest has to stay first, because other helpers read it as files[0]. The byte-order mark
  // is a literal of its own: written as one literal, the digit 3 would be taken as part of the
  // last hexadecimal escape.
  return {{"manifest.json", manifest.dump()},
          {"unit.gltf", TriangleModel().dump()},
          {"data/mesh.bin", MeshBin()},
          {"mat0.json", material.dump()},
          {"day.png", Png(4, 2)},
          {"floor.txt", std::string("\xEF\xBB\xBF") + "3"},
          {"anim.json", json{{"triggers", {{"Up", "Rise"}}}}.dump()}};
}

// Replaces the file at this path or appends a new one. The list is taken by value, so the caller's
// copy stays as it was, and a replaced file keeps its position, which leaves the manifest at index
// 0.
std::vector<PackageFile> With(std::vector<PackageFile> files, const std::string& path, std::string bytes) {
  for (auto& f : files)
    if (f.path == path) {
      f.bytes = std::move(bytes);
      return files;
    }
  files.push_back({path, std::move(bytes)});
  return files;
}

// A room tree in the scene-file form, as tour packages bring it: room group, move button holder,
// then the button with its pointer-event triggers and the gaze progress image.
const char* kRoomTree = R"json({"rect": {}, "children": [{"name": "Room0", "rect": {}, "children": [
  {"name": "Move0", "rect": {}, "children": [
    {"name": "Frame", "rect": {}, "components": [{"type": "TextureImage", "texture": "UnitMat0Tex1"}]},
    {"name": "Button", "rect": {}, "components": [{"type": "Image"}, {"type": "Button"}, {"type": "EventTrigger"}]},
    {"name": "Loading", "rect": {}, "components": [
      {"type": "Image", "sprite": "UnitMat0Tex1", "fillMethod": "Radial", "fillAmount": 0}]}]}]}]})json";

// The full package with the entry "Room", a template in the scene-file form.
std::vector<PackageFile> WithRoom(std::vector<PackageFile> files, std::string tree = kRoomTree) {
  // Needs a list whose first file is the manifest, as FullPackage returns it.
  json manifest = json::parse(files[0].bytes);
  manifest["entries"].push_back(Entry("Room", "template", "room.json"));
  files = With(std::move(files), "manifest.json", manifest.dump());
  return With(std::move(files), "room.json", std::move(tree));
}

// Sets the size that the archive's headers state for `name`, leaving the data as it is.
void StateSize(std::string& zip, const std::string& name, uint32_t size) {
  // Goes through every header that starts with the given signature and overwrites its size field
  // if the header's name is the wanted one. All offsets count from the signature. The name's
  // length is read from the header, so only a complete match counts and "a.txt" does not hit a
  // longer name ending in it.
  auto patch = [&](const char* signature, size_t sizeAt, size_t nameLengthAt, size_t nameAt) {
    for (size_t at = zip.find(signature, 0, 4); at != std::string::npos; at = zip.find(signature, at + 4, 4)) {
      uint16_t length;
      // Copied with memcpy because a header may begin at any byte, so the field need not be
      // aligned.
      std::memcpy(&length, &zip[at + nameLengthAt], 2);
      if (zip.compare(at + nameAt, length, name) == 0) std::memcpy(&zip[at + sizeAt], &size, 4);
    }
  };
  // A zip archive states the uncompressed size twice, in the local header before the data and in
  // the central directory at the end. Both are changed, so that the two agree and the stated size
  // itself is what gets tested.
  patch("PK\x03\x04", 22, 26, 30);
  patch("PK\x01\x02", 24, 28, 46);
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Gives each test a running runtime, an empty folder and a loader with default limits. The loader
// is declared last and so destroyed first, while the runtime and the folder still exist.
class PackageTest : public testing::Test {
 protected:
  // Taken templates are looked up through CurrentScene(), so there has to be a scene before any
  // take.
  void SetUp() override { runtime.SetScene(std::make_unique<Scene>()); }

  // Files of the same name replace each other; a test that needs two archives at once has to name
  // them.
  std::string Write(const std::vector<PackageFile>& files, const std::string& name = "unit.pc") {
    std::string path = folder / name;
    EXPECT_EQ(WritePackage(path, files), "");
    return path;
  }

  // Writes to the default "unit.pc" each time, and tests reopen that path afterwards. A failed
  // open is reported here but still returns null, so callers assert the result before using it.
  std::shared_ptr<ContentPackage> Open(const std::vector<PackageFile>& files) {
    auto result = loader.Open(Write(files));
    EXPECT_TRUE(result.package) << result.error;
    return result.package;
  }

  // Searches the whole log of the test, so the text should hold something unique to the case, such
  // as its path.
  bool Logged(const std::string& text) { return runtime.Log().Contains(text); }

  Runtime runtime;
  test::TempFolder folder;
  ZipPackageLoader loader;
};

TEST_F(PackageTest, EveryKindOfEntryIsTakenWithItsContent) {
  auto package = Open(FullPackage());
  ASSERT_TRUE(package);

  auto texture = package->TakeTexture("UnitMat0Tex1");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width, 4);
  EXPECT_EQ(texture->height, 2);
  EXPECT_EQ(texture->Pixels().size(), size_t(4 * 2 * 4));

  auto material = package->TakeMaterial("UnitMat0");
  ASSERT_TRUE(material);
  EXPECT_EQ(material->shader, "daynight");
  EXPECT_EQ(material->color, (Color{1, 1, 1, 0.5f}));
  EXPECT_EQ(material->GetFloat("nightBlend"), 1);
  EXPECT_EQ(material->GetTexture("dayTexture"), texture) << "the material holds the texture entry itself";

  EXPECT_EQ(package->TakeText("floorUnit"), "3") << "the byte-order mark is not part of the text";

  auto animator = package->TakeAnimator("animUnit");
  ASSERT_TRUE(animator);
  // The trigger leads to a clip name, and the clip itself comes from the model file named in the
  // manifest entry.
  EXPECT_EQ(animator->clipByTrigger.at("Up"), "Rise");
  ASSERT_TRUE(animator->clips.contains("Rise"));
  const AnimationClip& clip = *animator->clips.at("Rise");
  // The key times are 0 and 1, so the clip lasts until the last key.
  EXPECT_EQ(clip.length, 1);
  ASSERT_EQ(clip.curves.size(), 1u);
  // The animated node is number 1. Its path starts at the scene root above it and leaves out the
  // template's own root object, "Unit".
  EXPECT_EQ(clip.curves[0].target, "Second/Leaf");
  EXPECT_EQ(clip.curves[0].property, AnimatedProperty::Position);
  EXPECT_EQ(clip.curves[0].times, (std::vector<float>{0, 1}));
  // A position has three numbers; the fourth component of the key stays 0.
  EXPECT_EQ(clip.curves[0].values.back(), (Vec4{0, 5, 0, 0}));

  Ref<Template> model = package->TakeTemplate("Unit");
  ASSERT_TRUE(model);
  Object& root = model->Root();
  EXPECT_EQ(root.Name(), "Unit");
  // Taking a template also makes it known to the current scene under the entry's name.
  EXPECT_EQ(CurrentScene().FindTemplate("Unit"), model.get());
  auto* renderer = root.GetTransform().Find("First")->GetObject().GetComponent<Renderer>();
  ASSERT_TRUE(renderer && renderer->mesh);
  EXPECT_EQ(renderer->mesh->positions.size(), 3u);
  EXPECT_EQ(renderer->mesh->submeshes, (std::vector<std::vector<uint32_t>>{{0, 1, 2}}));
  ASSERT_EQ(renderer->materials.size(), 1u);
  EXPECT_EQ(renderer->materials[0], material) << "the model's surface uses the package's material entry";
}

TEST_F(PackageTest, ModelNodesBecomeObjectsInTheModelsOrderWithTheirTransforms) {
  auto package = Open(FullPackage());
  ASSERT_TRUE(package);
  Ref<Template> model = package->TakeTemplate("Unit");
  ASSERT_TRUE(model);
  Transform& root = model->Root().GetTransform();
  // The two scene roots become children of one added root that carries the entry's name.
  ASSERT_EQ(root.ChildCount(), 2);
  EXPECT_EQ(root.GetChild(0).GetObject().Name(), "First") << "scene roots in the scene's order, not by index";
  Transform& second = root.GetChild(1);
  EXPECT_EQ(second.GetObject().Name(), "Second");
  ASSERT_EQ(second.ChildCount(), 2);
  EXPECT_EQ(second.GetChild(0).GetObject().Name(), "Middle");
  EXPECT_EQ(second.GetChild(1).GetObject().Name(), "Leaf");
  Transform& first = root.GetChild(0);
  EXPECT_EQ(first.LocalPosition(), (Vec3{1, 2, 3}));
  EXPECT_EQ(first.LocalScale(), (Vec3{2, 2, 2}));

  // Child 1 of child 1 is Leaf below Second, so an instance keeps the order of the template's
  // children at both levels.
  Object& instance = MakeInstance(*model, nullptr);
  EXPECT_EQ(instance.GetTransform().GetChild(1).GetChild(1).GetObject().Name(), "Leaf");
}

// Asks for names the package lacks and for names it has under another kind. Both give nothing and
// stay out of the log, so looking for an optional entry costs no error line.
TEST_F(PackageTest, MissingAndOtherKindEntriesAreNoneWithoutALogLine) {
  auto package = Open(FullPackage());
  ASSERT_TRUE(package);
  EXPECT_FALSE(package->TakeTemplate("panelInfoUnit"));
  EXPECT_FALSE(package->TakeTemplate("UnitMat0Tex1"));
  EXPECT_FALSE(package->TakeTexture("Unit"));
  EXPECT_FALSE(package->TakeTexture("UnitMat5Tex1"));
  EXPECT_FALSE(package->TakeMaterial("floorUnit"));
  EXPECT_FALSE(package->TakeText("UnitMat0"));
  EXPECT_FALSE(package->TakeAnimator("Unit"));
  EXPECT_EQ(package->KindOf("floorUnit"), PackageEntryKind::Text);
  EXPECT_EQ(package->KindOf("posrotsizeUnit"), std::nullopt);
  EXPECT_TRUE(runtime.Log().Lines().empty());
}

TEST_F(PackageTest, WhatWasTakenOutlivesThePackageAndTheCacheServesLaterOpens) {
  auto package = Open(FullPackage());
  ASSERT_TRUE(package);
  auto texture = package->TakeTexture("UnitMat0Tex1");
  // Both are held across the close and the release of the package below, and must remain usable on
  // their own.
  Ref<Template> model = package->TakeTemplate("Unit");
  package->Close();
  EXPECT_FALSE(package->TakeText("floorUnit")) << "a closed package gives nothing more";
  package.reset();
  ASSERT_TRUE(model);
  EXPECT_EQ(texture->width, 4);
  EXPECT_EQ(MakeInstance(*model, nullptr).GetTransform().ChildCount(), 2);

  // Opens the same unchanged file again. The same texture and template objects have to come back,
  // not equal copies.
  auto again = loader.Open(folder / "unit.pc").package;
  ASSERT_TRUE(again);
  EXPECT_EQ(again->TakeTexture("UnitMat0Tex1"), texture);
  EXPECT_EQ(again->TakeTemplate("Unit"), model) << "no second template of the same entry";

  loader.ClearCache();
  // The first texture is still held here, so a new one cannot happen to get its address, and
  // differing pointers do prove a second load.
  EXPECT_NE(again->TakeTexture("UnitMat0Tex1"), texture);

  // A new file at the same path is a new package.
  auto fresh = Open(With(FullPackage(), "day.png", Png(8, 8)));
  // The take just before has filled the cache again with the texture 4 pixels wide. Getting 8 here
  // shows that the path alone does not decide what the cache returns.
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->TakeTexture("UnitMat0Tex1")->width, 8);
}

TEST_F(PackageTest, ATemplateInTheSceneFileFormTakesTheTexturesOfItsPackage) {
  auto package = Open(WithRoom(FullPackage()));
  ASSERT_TRUE(package);
  Ref<Template> room = package->TakeTemplate("Room");
  ASSERT_TRUE(room);
  EXPECT_EQ(CurrentScene().FindTemplate("Room"), room.get());
  // A repeated take returns the template already built, as for templates that come from a model.
  EXPECT_EQ(package->TakeTemplate("Room"), room);
  auto texture = package->TakeTexture("UnitMat0Tex1");

  Object& instance = MakeInstance(*room, nullptr);
  // Leads from the instance to Room0 and on to Move0, whose children are Frame at 0, Button at 1
  // and Loading at 2.
  Transform& move = instance.GetTransform().GetChild(0).GetChild(0);
  EXPECT_TRUE(move.GetChild(1).GetObject().GetComponent<Button>());
  EXPECT_TRUE(move.GetChild(1).GetObject().GetComponent<EventTrigger>());
  EXPECT_EQ(move.GetChild(0).GetObject().GetComponent<TextureImage>()->texture, texture) << "the texture entry itself";
  Image* loading = move.GetChild(2).GetObject().GetComponent<Image>();
  // An Image reaches its picture through a sprite, whereas TextureImage holds the texture
  // directly. Both must end at the same texture object.
  ASSERT_TRUE(loading && loading->sprite);
  EXPECT_EQ(loading->sprite->texture, texture);
  EXPECT_EQ(loading->fillMethod, FillMethod::Radial);
  EXPECT_TRUE(runtime.Log().Lines().empty());
}

TEST_F(PackageTest, ABrokenArchiveOrManifestFailsToOpenWithItsReason) {
  // Returns the archive's bytes, so it does not matter that each call overwrites "case.pc". The
  // cases below are written under names of their own.
  auto archive = [&](const std::vector<PackageFile>& files) { return ReadAll(Write(files, "case.pc")); };
  // Adds entries to a valid manifest without adding files, so the missing-file case arises simply
  // from naming a file that is not there.
  auto withEntries = [](const std::vector<json>& extra) {
    json manifest = json::parse(FullPackage()[0].bytes);
    for (auto& e : extra) manifest["entries"].push_back(e);
    return With(FullPackage(), "manifest.json", manifest.dump());
  };
  std::string good = archive(FullPackage());
  std::string oversized = good;
  // 600 MiB is 629145600 bytes, above the 536870912 allowed for one file. The real data stays
  // small; only the headers claim this size.
  StateSize(oversized, "unit.gltf", 600u << 20);
  // A manifest of a few hundred thousand entries is refused by its stated size, before it is read.
  std::string longManifest = good;
  StateSize(longManifest, "manifest.json", 2u << 20);
  // Five files of 500 MiB each stay below the limit of one file but not below the total.
  const std::vector<std::string> largeNames = {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"};
  std::vector<json> large;
  for (auto& f : largeNames) large.push_back(Entry(f, "text", f));
  auto largeFiles = withEntries(large);
  // One byte each is enough, as their stated sizes are raised afterwards.
  for (auto& f : largeNames) largeFiles.push_back({f, "x"});
  std::string overTotal = archive(largeFiles);
  // 500 MiB is 524288000 bytes and passes the limit of one file, but five of them make 2621440000,
  // above the 2147483648 allowed together.
  for (auto& f : largeNames) StateSize(overTotal, f, 500u << 20);

  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"truncated", good.substr(0, good.size() / 2), "not a readable zip archive"},
      {"garbage", std::string(300, '\x5a'), "not a readable zip archive"},
      {"empty", "", "not a readable zip archive"},
      {"no manifest", archive({{"floor.txt", "3"}}), "no file \"manifest.json\""},
      {"manifest not JSON", archive(With(FullPackage(), "manifest.json", "{\"entries\": [")), "manifest.json"},
      {"missing file", archive(withEntries({Entry("Room1", "texture", "room1.jpg")})),
       "Room1: no file \"room1.jpg\" in the archive"},
      {"name twice", archive(withEntries({Entry("Unit", "text", "floor.txt")})), "\"Unit\" is also entry 0"},
      {"unknown kind", archive(withEntries({Entry("Song", "audio", "floor.txt")})), "unknown kind \"audio\""},
      {"path leaving the package", archive(withEntries({Entry("Secret", "text", "../floor.txt")})),
       "not a relative path inside the package"},
      {"file too large", oversized, "Unit: \"unit.gltf\" is 629145600 bytes (at most 536870912 bytes)"},
      {"files too large together", overTotal, "together (at most 2147483648 bytes)"},
      {"manifest too long", longManifest, "\"manifest.json\" is 2097152 bytes (at most 1048576 bytes)"},
  };
  for (const Case& c : cases) {
    // The case's name becomes part of the path. The log is not cleared between cases, so this is
    // what ties a log line to its own case.
    std::string path = folder / (std::string(c.what) + ".pc");
    std::ofstream(path, std::ios::binary) << c.bytes;
    auto result = loader.Open(path);
    EXPECT_FALSE(result.package) << c.what;
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.what << ": " << result.error;
    // The caller's error and the log line both have to name the archive, so that a report makes
    // sense without knowing which open caused it.
    EXPECT_TRUE(result.error.starts_with(path + ": ")) << c.what << ": " << result.error;
    EXPECT_TRUE(Logged("Loader: " + path + ": ")) << c.what;
  }
}

// A 16 KB package may state a file of 400 MB: the take fails on the bytes that are really there,
// and memory grows only with them.
TEST_F(PackageTest, AFileStatedLargerThanItIsFailsItsTake) {
  std::string zip = ReadAll(Write(FullPackage(), "stated.pc"));
  // 400 MiB is below the limit for one file, so the open succeeds and only the take can find that
  // the data ends early.
  StateSize(zip, "floor.txt", 400u << 20);
  const std::string path = folder / "stated-large.pc";
  std::ofstream(path, std::ios::binary) << zip;
  auto result = loader.Open(path);
  ASSERT_TRUE(result.package) << result.error;
  EXPECT_FALSE(result.package->TakeText("floorUnit"));
  EXPECT_TRUE(Logged("Loader: " + path + ": floorUnit: cannot read \"floor.txt\""));
}

// Images are refused by their stated size when the package opens, one above the budget or all of
// them together above the package's, before anything is decoded.
TEST_F(PackageTest, ImagesAboveThePixelBudgetFailTheOpen) {
  // The package's only image is 4 x 2, which makes 8 pixels. A side limit of 3 refuses it by its
  // width, a total limit of 7 by its area.
  const std::string path = Write(FullPackage(), "images.pc");
  struct Case {
    PackageLimits limits;
    const char* reason;
  } cases[] = {
      {{.maxImageSide = 3}, "UnitMat0Tex1: the image is 4 x 2"},
      {{.maxPackagePixels = 7}, "the package's images come to more than 7 pixels"},
  };
  for (const Case& c : cases) {
    auto result = ZipPackageLoader(c.limits).Open(path);
    EXPECT_FALSE(result.package) << c.reason;
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
  }
  // Exactly 8 pixels under a limit of 8 still opens: the limit itself is allowed.
  EXPECT_TRUE(ZipPackageLoader({.maxPackagePixels = 8}).Open(path).package);
}

TEST_F(PackageTest, AMalformedEntryIsNoneWithALogLineNamingIt) {
  // Applies the edit to a fresh copy of the model and returns its text, so no case sees another's
  // change.
  auto model = [](auto edit) {
    json m = TriangleModel();
    edit(m);
    return m.dump();
  };
  // The model has four nodes, so a limit of 3 refuses it without needing a huge file.
  const PackageLimits fewItems{.maxModelItems = 3};
  // Each case breaks one entry and names the one to take. In the first, byte 38 is the second
  // index, since the indices start at 36; it becomes 7 while the mesh has three vertices. In the
  // second, Middle also claims Leaf, which Second already has as a child. The last one takes the
  // room although the fault lies in a texture it uses, so the line must name the room and give the
  // texture's reason.
  struct Case {
    const char* what;
    std::string entry;
    std::vector<PackageFile> files;
    const char* reason;
    PackageLimits limits = {};
  } cases[] = {
      {"index past the vertices", "Unit",
       With(FullPackage(), "data/mesh.bin", MeshBin().replace(38, 2, Raw<uint16_t>({7}))), "index past its vertices"},
      {"node with two parents", "Unit",
       With(FullPackage(), "unit.gltf", model([](json& m) { m["nodes"][3]["children"] = {1}; })),
       "node 1 has two parents"},
      {"buffer outside the package", "Unit",
       With(FullPackage(), "unit.gltf", model([](json& m) { m["buffers"][0]["uri"] = "../mesh.bin"; })), "../mesh.bin"},
      {"buffer file missing", "Unit",
       With(FullPackage(), "unit.gltf", model([](json& m) { m["buffers"][0]["uri"] = "gone.bin"; })), "gone.bin"},
      {"model not JSON", "Unit", With(FullPackage(), "unit.gltf", "{\"asset\": "), "unit.gltf"},
      {"absurd node count", "Unit", FullPackage(), "lists 4 items (at most 3)", fewItems},
      {"nested too deep", "Unit", With(FullPackage(), "unit.gltf", model([](json& m) {
                                         // A thousand arrays inside one another, well formed as
                                         // JSON. glTF lets "extras" hold arbitrary data, so the
                                         // depth is the only thing to object to.
                                         m["extras"] = json::parse(std::string(1000, '[') + std::string(1000, ']'));
                                       })),
       "nested deeper"},
      {"not an image", "UnitMat0Tex1", With(FullPackage(), "day.png", "GIF89a"), "not a PNG or JPEG"},
      {"material with a bad number", "UnitMat0", With(FullPackage(), "mat0.json", R"({"floats": {"nightBlend": "x"}})"),
       "mat0.json: /floats/nightBlend: expected a number"},
      {"material naming no texture", "UnitMat0",
       With(FullPackage(), "mat0.json", R"({"textures": {"dayTexture": "Nope"}})"),
       "\"Nope\", which is not a texture entry"},
      {"text not UTF-8", "floorUnit", With(FullPackage(), "floor.txt", "\xff\xfe"), "not UTF-8"},
      {"trigger without its clip", "animUnit", With(FullPackage(), "anim.json", R"({"triggers": {"Up": "Fall"}})"),
       "\"Fall\", which unit.gltf does not have"},
      {"tree not JSON", "Room", WithRoom(FullPackage(), R"({"children": [)"), "room.json: "},
      {"tree nested too deep", "Room", WithRoom(FullPackage(), std::string(1000, '[') + std::string(1000, ']')),
       "room.json: JSON nested deeper"},
      {"tree with an unknown component", "Room",
       WithRoom(FullPackage(), R"({"children": [{"name": "A", "components": [{"type": "Nope"}]}]})"),
       "room.json: /children/0/components/0/type: unknown component type \"Nope\""},
      {"tree binding no controller of the scene", "Room",
       WithRoom(FullPackage(), R"({"components": [{"type": "Button", "onClick": ["Nobody.Go"]}]})"),
       "room.json: /components/0/onClick/0: unknown controller class \"Nobody\""},
      {"tree naming a text entry", "Room",
       WithRoom(FullPackage(), R"({"components": [{"type": "TextureImage", "texture": "floorUnit"}]})"),
       "room.json: /components/0/texture: unknown asset \"floorUnit\""},
      {"tree naming a broken texture", "Room", With(WithRoom(FullPackage()), "day.png", "GIF89a"),
       "cannot load asset \"UnitMat0Tex1\": not a PNG or JPEG"},
  };
  for (const Case& c : cases) {
    // A loader for each case, because the limits belong to the loader; it also keeps the cache of
    // one case away from the next.
    ZipPackageLoader limited(c.limits);
    std::string path = Write(c.files, std::string(c.what) + ".pc");
    auto result = limited.Open(path);
    // The open has to succeed in spite of the broken entry, so the rest of a package remains
    // usable.
    ASSERT_TRUE(result.package) << c.what << ": " << result.error;
    auto kind = result.package->KindOf(c.entry);
    ASSERT_TRUE(kind) << c.what;
    // Starts as true, so a kind that the switch does not handle fails the check below and does not
    // pass unnoticed.
    bool taken = true;
    switch (*kind) {
      case PackageEntryKind::Template:
        taken = bool(result.package->TakeTemplate(c.entry));
        break;
      case PackageEntryKind::Texture:
        taken = bool(result.package->TakeTexture(c.entry));
        break;
      case PackageEntryKind::Material:
        taken = bool(result.package->TakeMaterial(c.entry));
        break;
      case PackageEntryKind::Text:
        // An empty text is a valid value, so success is whether there is a value and not whether
        // the text has content.
        taken = result.package->TakeText(c.entry).has_value();
        break;
      case PackageEntryKind::Animator:
        taken = bool(result.package->TakeAnimator(c.entry));
        break;
    }
    EXPECT_FALSE(taken) << c.what;
    // A template registered before its content was fully read would still be found here after the
    // take had failed.
    EXPECT_FALSE(CurrentScene().FindTemplate(c.entry)) << c.what << ": a failed take leaves no template";
    std::string line = "Loader: " + path + ": " + c.entry + ": ";
    bool found = false;
    // One single line must have both the prefix and the reason. Searching for them separately
    // would accept two unrelated lines.
    for (auto& l : runtime.Log().Lines()) found |= l.starts_with(line) && l.find(c.reason) != std::string::npos;
    EXPECT_TRUE(found) << c.what
                       << ", log ends with: " << (runtime.Log().Lines().empty() ? "" : runtime.Log().Lines().back());
  }
}

// Six photo-like room textures, as a tour package holds them.
std::vector<PackageFile> TourTextures(int width, int height) {
  // The manifest is added last here, so files[i] is picture i. That differs from FullPackage, and
  // helpers that expect the manifest first do not work on this list.
  json entries = json::array();
  std::vector<PackageFile> files;
  for (int i = 0; i < 6; ++i) {
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    // A ramp across the width, shifted by 60 for each channel and 30 for each picture, and wrapped
    // at 256. In column 1024 of 2048, channel 2 of picture 1 gets 127 + 120 + 30 = 277, stored as
    // 21. The shift makes the pictures differ, so textures that were swapped would be noticed.
    for (size_t p = 0; p < rgb.size(); ++p) rgb[p] = uint8_t((p / 3 % size_t(width)) * 255 / size_t(width) + p % 3 * 60 + size_t(i) * 30);
    std::string file = "room" + std::to_string(i) + ".jpg";
    // Two pictures belong to each room: picture 3 becomes "Tourroom1tex2" in the file "room3.jpg".
    entries.push_back(Entry("Tourroom" + std::to_string(i / 2) + "tex" + std::to_string(i % 2 + 1), "texture", file));
    files.push_back({file, Bytes(EncodeJpeg(rgb, width, height, 85))});
  }
  files.push_back({"manifest.json", json{{"entries", entries}}.dump()});
  return files;
}

TEST_F(PackageTest, TexturesDecodeOnWorkersWhileFramesRunToTheSerialDecodersPixels) {
  // Pictures this large keep the decoders busy for a while, which the check right after the takes
  // depends on.
  auto files = TourTextures(2048, 1024);
  auto package = Open(files);
  ASSERT_TRUE(package);
  std::vector<std::shared_ptr<Texture>> textures;
  for (int i = 0; i < 6; ++i)
    textures.push_back(package->TakeTexture("Tourroom" + std::to_string(i / 2) + "tex" + std::to_string(i % 2 + 1)));
  // One texture still being decoded is enough; the first ones may already be finished by the time
  // they are looked at.
  bool decodingAfterTakes = false;
  for (auto& t : textures) {
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 2048) << "the size is known before the pixels";
    decodingAfterTakes |= t->Decoding();
  }
  EXPECT_TRUE(decodingAfterTakes) << "the takes waited for the decoders";
  int frames = 0;
  // Frames go on while any texture is undecoded, so the main loop demonstrably runs beside the
  // workers.
  while (std::any_of(textures.begin(), textures.end(), [](auto& t) { return t->Decoding(); })) {
    runtime.Frame(1 / 60.f);
    ++frames;
  }
  EXPECT_GT(frames, 0);
  package->Close();
  for (int i = 0; i < 6; ++i) {
    // Decodes the same bytes directly in the test as the reference. JPEG loses detail, so
    // comparing with the pixels that were encoded would fail.
    auto serial = DecodeImage(AsSpan(files[size_t(i)].bytes));
    ASSERT_TRUE(serial);
    // Compared inside EXPECT_TRUE because each side holds 8388608 bytes, which EXPECT_EQ would try
    // to print on a mismatch.
    EXPECT_TRUE(textures[size_t(i)]->Pixels() == serial->pixels) << files[size_t(i)].path;
    EXPECT_TRUE(textures[size_t(i)]->releaseAfterUpload);
  }
  EXPECT_FALSE(Logged("Loader: "));
}

TEST_F(PackageTest, AJpegThatFailsOnTheWorkerIsReportedAtCloseAndDecodedAgainByTheNextTake) {
  // The pictures can be small here, since the test waits for the failure through Close and not
  // through timing.
  auto files = TourTextures(64, 32);
  // The frame header survives; the scan data is gone, which the decoder treats as an error.
  std::string& jpeg = files[0].bytes;
  // In JPEG these two bytes start the scan, the part with the compressed picture. Everything
  // before it, including the frame header with the dimensions, is kept.
  size_t scan = jpeg.find("\xff\xda");
  ASSERT_NE(scan, std::string::npos);
  // Closes the file with the end-of-image marker directly after the headers. The name refers to
  // the list's own element, so the archive written next holds the shortened picture.
  jpeg = jpeg.substr(0, scan) + "\xff\xd9";
  auto package = Open(files);
  auto broken = package->TakeTexture("Tourroom0tex1");
  ASSERT_TRUE(broken) << "a texture whose header reads is handed out at once";
  package->Close();
  // By the time Close returns the decoding is over, so the missing pixels and the log line can be
  // checked without running frames.
  EXPECT_TRUE(broken->Pixels().empty());
  EXPECT_TRUE(Logged("Loader: "));
  EXPECT_TRUE(Logged("Tourroom0tex1: "));
  auto again = loader.Open(folder / "unit.pc").package;
  // The failed texture is still held, so a different pointer means a new object and not a reused
  // address.
  EXPECT_NE(again->TakeTexture("Tourroom0tex1"), broken) << "the failure is not kept in the cache";
}

TEST_F(PackageTest, PackingAFolderStoresCompressedFilesAndRefusesBrokenReferences) {
  namespace fs = std::filesystem;
  fs::path source = folder.Path() / "source";
  for (const PackageFile& f : FullPackage()) {
    // The model's data lies in a subfolder, which has to exist before its file can be written.
    fs::create_directories((source / f.path).parent_path());
    std::ofstream(source / f.path, std::ios::binary) << f.bytes;
  }
  std::string out = folder / "packed.pc";
  PackageReport report = PackFolder(source.string(), out);
  // The message is evaluated only when the check fails, which is when the list has a first
  // element.
  ASSERT_TRUE(report.problems.empty()) << report.problems.front();
  EXPECT_EQ(report.kinds[PackageEntryKind::Texture].entries, 1);
  // Counts the size of the picture file itself, which the comparison with a freshly encoded one
  // shows.
  EXPECT_EQ(report.kinds[PackageEntryKind::Texture].bytes, Png(4, 2).size());
  EXPECT_TRUE(CheckPackage(out).problems.empty());
  std::string archive = ReadAll(out);
  // Searching the raw archive shows how a file was packed: stored bytes appear in it unchanged,
  // while deflated text cannot be found as written.
  EXPECT_NE(archive.find(Png(4, 2)), std::string::npos) << "a PNG is stored as it is";
  EXPECT_EQ(archive.find(TriangleModel().dump()), std::string::npos) << "a text model is deflated";

  // Overwrites the material in the source folder, so the second run differs from the first only in
  // a texture name that no entry has.
  std::ofstream(source / "mat0.json") << R"({"textures": {"dayTexture": "Nope"}})";
  std::string refused = folder / "refused.pc";
  report = PackFolder(source.string(), refused);
  ASSERT_FALSE(report.problems.empty());
  EXPECT_NE(report.problems.back().find("UnitMat0: texture property dayTexture names \"Nope\""), std::string::npos)
      << report.problems.back();
  // A refused folder must leave no archive behind, not even an incomplete one that could be taken
  // for a package.
  EXPECT_FALSE(fs::exists(refused));
}

TEST_F(PackageTest, TheCheckNamesWhatTheManagersLookUpAndWhatTheyNeverDo) {
  // Looks for a part of any one line, so the tests do not depend on the order or number of the
  // messages.
  auto has = [](const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  };
  // A tour package of one room whose right half is misspelt.
  const char* room = R"json({"rect": {}, "children": [{"name": "Room0", "rect": {}, "children": [
    {"name": "Move0", "rect": {}, "children": [{"name": "Frame", "rect": {}},
      {"name": "Button", "rect": {}, "components": [{"type": "Image"}, {"type": "Button"}, {"type": "EventTrigger"}]},
      {"name": "Loading", "rect": {}}]}]}]})json";
  // The second texture is spelt with a capital R. Names are compared exactly, so the one slip
  // shows up twice: as a problem for the name that is looked up and missing, and as a note for the
  // name that is present and never asked for.
  json tour = {{"entries",
                {Entry("objectmoveroomTour", "template", "room.json"), Entry("Tourroom0tex1", "texture", "a.png"),
                 Entry("TourRoom0tex2", "texture", "a.png")}}};
  PackageReport report =
      CheckPackage(Write({{"manifest.json", tour.dump()}, {"room.json", room}, {"a.png", Png(4, 2)}}, "Tour.pc"));
  EXPECT_TRUE(has(report.problems, "Tourroom0tex2: missing; the app looks up this texture for room 0's right half"));
  EXPECT_TRUE(has(report.notes, "TourRoom0tex2: no package manager looks this texture up"));
  // The correctly spelt half must not be reported, or the check would be complaining about every
  // texture.
  EXPECT_FALSE(has(report.problems, "Tourroom0tex1"));

  // A show unit with one day/night material but no night texture, and a count that is no number.
  json unit = json::parse(FullPackage()[0].bytes);
  // The text entry holds the number of day/night materials. With "1" there is material 0, whose
  // night texture UnitMat0Tex2 the full package does not have.
  unit["entries"].push_back(Entry("infochangedayanightUnit", "text", "count.txt"));
  auto files = With(With(FullPackage(), "manifest.json", unit.dump()), "count.txt", "1");
  report = CheckPackage(Write(files, "Unit.pc"));
  EXPECT_TRUE(has(report.problems, "UnitMat0Tex2: missing; the app looks up this texture for day/night material 0's night texture"));
  // Only the count changes from "1" to "one", so the message can only come from reading it as a
  // number.
  report = CheckPackage(Write(With(files, "count.txt", "one"), "Unit.pc"));
  EXPECT_TRUE(has(report.problems, "infochangedayanightUnit: \"one\" is not a whole number"));
}

}  // namespace
}  // namespace orv

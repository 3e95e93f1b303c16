// Loading show-unit packages built here with the package writer and read by the desktop loader:
// broken packages fail with their log line and leave the show unit as it was; good ones fill the
// catalogue entry, walk the floor levels and play the package's clips on the model.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "backends/linux/image_codecs.h"
#include "backends/linux/linux_file_system.h"
#include "backends/linux/package_writer.h"
#include "backends/linux/package_zip.h"
#include "backends/sim/sim_platform.h"
#include "content/inter_o_dlc_manager.h"
#include "engine/core/runtime.h"
#include "engine/scene_file/scene_file.h"
#include "showunit/inter_o_manager.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Copies the floats' bytes as they lie in memory. The length is passed explicitly because the data
// contains zero bytes, which would otherwise end the string.
std::string Raw(std::initializer_list<float> values) {
  return {reinterpret_cast<const char*>(values.begin()), values.size() * sizeof(float)};
}

// A model with the show-unit structure: Unit / Model / Floors / Level0, each level holding the next
// level (or a roof), its information object and its mirror floor; a clip "Lift" raises Level1.
json Model(int levels, bool modelNode = true) {
  // Nodes refer to each other by array index, so the order of the push_back calls is part of the
  // structure: 0 Unit, 1 Model, 2 Floors, 3 Level0, then three nodes per level.
  json nodes = json::array({{{"name", "Unit"}}});
  if (modelNode) {
    nodes[0]["children"] = {1};
    nodes.push_back({{"name", "Model"}, {"children", {2}}});
    nodes.push_back({{"name", "Floors"}, {"children", {3}}});
    for (int i = 0; i < levels; ++i) {
      int level = int(nodes.size());
      // A level is followed by its Info and Mirror nodes, so the next level sits three further on.
      // With three levels they are nodes 3, 6 and 9, and the last one's next is 12, the Roof added
      // after the loop.
      int next = level + 3;
      nodes.push_back({{"name", "Level" + std::to_string(i)}, {"children", {next, level + 1, level + 2}}});
      // Relative to the level below, which is the parent, so Level2 ends up two units above
      // Level0.
      if (i > 0) nodes.back()["translation"] = {0, 1, 0};
      nodes.push_back({{"name", "Info" + std::to_string(i)}});
      nodes.push_back({{"name", "Mirror" + std::to_string(i)}});
    }
    nodes.push_back({{"name", "Roof"}});
  }
  // Level1 is node 6 when it exists. Otherwise the clip targets node 0, which is there in every
  // model, so a model without its Model node is still a valid document and fails for the reason
  // under test.
  const int lifted = modelNode && levels > 1 ? 6 : 0;  // Level1
  // The 32 bytes of anim.bin are two key times of 4 bytes each, then from byte 8 two positions of
  // 12 bytes each.
  return {{"asset", {{"version", "2.0"}}},
          {"scene", 0},
          {"scenes", {{{"nodes", {0}}}}},
          {"nodes", nodes},
          {"buffers", {{{"byteLength", 32}, {"uri", "anim.bin"}}}},
          {"bufferViews", {{{"buffer", 0}, {"byteLength", 8}}, {{"buffer", 0}, {"byteOffset", 8}, {"byteLength", 24}}}},
          {"accessors",
           {{{"bufferView", 0}, {"componentType", 5126}, {"count", 2}, {"type", "SCALAR"}, {"min", {0}}, {"max", {1}}},
            {{"bufferView", 1}, {"componentType", 5126}, {"count", 2}, {"type", "VEC3"}}}},
          {"animations",
           {{{"name", "Lift"},
             {"channels", {{{"sampler", 0}, {"target", {{"node", lifted}, {"path", "translation"}}}}}},
             {"samplers", {{{"input", 0}, {"output", 1}}}}}}}};
}

std::string Png() {
  std::vector<uint8_t> rgba(4 * 4 * 4, 128);
  auto png = EncodePng(rgba, 4, 4);
  return {png.begin(), png.end()};
}

// The entries of a package named "Unit", by entry name: kind, file, content.
struct Entry {
  std::string kind, file, content;
};
using Entries = std::map<std::string, Entry>;

// A package that loads without error, which the tests then alter one entry at a time. Entries
// belong together by name and by count: floor count 3 matches the three levels of the model, and
// day/night count 1 calls for UnitMat0 with its two textures. The placement has six groups, three
// for AR and then three for the other view; each three begin with the position and end with the
// size.
Entries GoodPackage() {
  return {
      {"Unit", {"template", "unit.gltf", Model(3).dump()}},
      {"floorUnit", {"text", "floor.txt", "3"}},
      {"infochangedayanightUnit", {"text", "daynight.txt", "1"}},
      {"posrotsizeUnit", {"text", "placement.txt", "0^0^1;0^90^0;1e-1^1e-1^1e-1;4^5^6;0^30^0;2^2^2"}},
      {"animUnit", {"animator", "anim.json", R"({"triggers": {"AnimFloor1": "Lift"}})"}},
      {"UnitMat0", {"material", "mat.json", R"({"shader": "daynight", "floats": {"nightBlend": 0.7}})"}},
      {"UnitMat0Tex1", {"texture", "day.png", Png()}},
      {"UnitMat0Tex2", {"texture", "night.png", Png()}},
      {"panelInfoUnit",
       {"template", "panel.json",
        R"({"rect": {"size": [0, 700]}, "components": [{"type": "PanelGroup"}],
            "children": [{"name": "Content", "rect": {}}, {"name": "Bottom", "rect": {}}]})"}},
      {"ArUnit", {"template", "ar.json", R"({"components": [{"type": "ImageTarget", "imageName": "unit-extra"}]})"}},
  };
}

// Turns the entries into archive files plus a manifest that gives each entry's name, kind and
// file. Changes made to the entries beforehand reach both, so a removed entry is missing from the
// manifest as well.
std::vector<PackageFile> Files(const Entries& entries) {
  json manifest = {{"entries", json::array()}};
  std::vector<PackageFile> files;
  for (const auto& [name, e] : entries) {
    json described = {{"name", name}, {"kind", e.kind}, {"file", e.file}};
    // The animator entry names the file that holds its clips. The check for Unit matters because
    // one case removes the model, and at() would throw.
    if (e.kind == "animator" && entries.contains("Unit")) described["clips"] = entries.at("Unit").file;
    manifest["entries"].push_back(described);
    files.push_back({e.file, e.content});
  }
  // Key times 0 and 1, then positions (0, 1, 0) and (0, 5, 0): the clip starts at Level1's
  // authored height and raises it by 4 in one second. The buffer is found through the model's uri
  // and has no manifest entry.
  files.push_back({"anim.bin", Raw({0, 1, 0, 1, 0, 0, 5, 0})});
  files.push_back({"manifest.json", manifest.dump()});
  return files;
}

// Gives each test its own device folder, simulated device and runtime with the show-unit scene.
// Tests change a package's entries, pass them through Files and Load, then read the catalogue
// entry, the scene and the log.
class BundleLoadTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in the string itself, so the pattern has to be a writable
    // string and holds the real folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "orv-showunit-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    sim = std::make_unique<SimPlatform>(SimDeviceOptions{.platform = PlatformKind::Desktop, .dataDir = dir.string()});
    // Makes sure that no earlier runtime is alive while the next is constructed; a plain
    // assignment would build the new one first.
    runtime.reset();
    runtime = std::make_unique<Runtime>();
    runtime->Context().InstallServices({.device = &sim->device, .files = &files, .freeSpace = &sim->freeSpace,
                                        .packages = &packages, .ar = &sim->ar});
    runtime->SetScene(LoadSceneFiles({std::string(ORVANTA_TEST_DIR) + "/show_unit_scene.json"}, PlaceholderAssets()));
    // Both pointers lead into the scene just loaded, so they have to be looked up again whenever
    // the runtime is replaced.
    manager = FindController<InterOManager>();
    dlc = FindController<InterODlcManager>();
    ASSERT_TRUE(manager && dlc);
  }
  // The runtime goes first, as it still uses the simulated device and the folder that is removed
  // next.
  void TearDown() override {
    runtime.reset();
    fs::remove_all(dir);
  }
  // A new device folder, scene and log, for the next case of a table.
  void Reset() {
    // The test framework has already called SetUp before the test body, so even the first case of
    // a table has something to tear down.
    TearDown();
    SetUp();
  }

  // Looked up on each call, so it stays right after Reset has replaced the manager.
  InterOManager::ListShowUnit& Unit() { return manager->ShowUnit(0, 0); }
  Transform& Tower() { return *manager->listInterO[0].transListObjectNonAr; }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime->Frame(1.f / 60);
  }

  // Writes the package to the show unit's device path and loads it as the scene start would.
  void Load(const std::vector<PackageFile>& package) {
    const std::string& path = Unit().bundleShowUnit.targetPathDeviceBundle;
    // The writer returns an error text, empty on success; a failure ends Load here, and nothing is
    // loaded.
    ASSERT_EQ(WritePackage(path, package), "");
    manager->UpdateButtonInterO(0, 0, 1, false, false, true);
    // Only starts the load, which goes on over the following frames. Twenty frames let it finish
    // or fail before the test looks at the result.
    StartTask(*manager, dlc->LoadBundleObj(path, "Unit", 0, 0));
    Frames(20);
  }

  bool Logged(std::string_view text) const { return runtime->Log().Contains(text); }

  // The runtime is declared after the services it points to, so it is destroyed before them.
  fs::path dir;
  std::unique_ptr<SimPlatform> sim;
  LinuxFileSystem files;
  ZipPackageLoader packages;
  std::unique_ptr<Runtime> runtime;
  InterOManager* manager = nullptr;
  InterODlcManager* dlc = nullptr;
};

// Each case breaks one thing in the good package. Whatever the fault, and however late it is
// noticed, the load must log its reason, leave no object or value behind and put the entry back to
// its state before download.
TEST_F(BundleLoadTest, BrokenPackagesFailWithTheLogLineAndAreOfferedForDownloadAgain) {
  struct Case {
    const char* what;
    std::function<void(Entries&)> change;
    const char* reason;
  };
  // Returns a change that overwrites one entry's content. It captures by copy, because the two
  // pointers are parameters that are gone by the time the change is run.
  auto text = [](const char* entry, const char* value) { return [=](Entries& e) { e[entry].content = value; }; };
  // 2147483647 still fits a 32-bit integer and is refused for its size, while 99999999999 does not
  // fit at all. The trailing separator makes an empty seventh group after six good ones. Floor
  // count 4 asks for a Level3 that the three-level model lacks, so that fault shows only when the
  // levels are walked.
  const Case cases[] = {
      {"no model", [](Entries& e) { e.erase("Unit"); }, "no model entry Unit"},
      {"negative day/night count", text("infochangedayanightUnit", "-1"), "day/night count \"-1\""},
      {"absurd floor count", text("floorUnit", "2147483647"), "floor count \"2147483647\""},
      {"count beyond 32 bits", text("floorUnit", "99999999999"), "floor count"},
      {"count that is no number", text("floorUnit", "three"), "floor count \"three\""},
      {"placement of five groups", text("posrotsizeUnit", "0^0^0;0^0^0;1^1^1;0^0^0;0^0^0"), "placement"},
      {"placement with a trailing separator", text("posrotsizeUnit", "0^0^0;0^0^0;1^1^1;0^0^0;0^0^0;1^1^1;"),
       "placement"},
      {"placement with an empty number", text("posrotsizeUnit", "0^^0;0^0^0;1^1^1;0^0^0;0^0^0;1^1^1"), "placement"},
      {"model without its model node", [](Entries& e) { e["Unit"].content = Model(0, false).dump(); },
       "no model node"},
      {"more floors than levels", text("floorUnit", "4"), "floor level 3"},
      {"missing day/night material", [](Entries& e) { e.erase("UnitMat0"); }, "no material entry UnitMat0"},
      {"panel without its fade group", text("panelInfoUnit", R"({"rect": {}, "children": [{"name": "A"}]})"),
       "information panel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    Entries entries = GoodPackage();
    c.change(entries);
    Load(Files(entries));
    EXPECT_TRUE(Logged("Failed Load Bundle Obje"));
    // The general line is the same for all cases; this one proves that the package failed for the
    // intended reason and not for another.
    EXPECT_TRUE(Logged(c.reason));
    EXPECT_EQ(Unit().targetObjShowUnit, nullptr);
    EXPECT_EQ(Unit().targetObjPanelInfo, nullptr);
    // The one child is the scene's own; a successful load would have put the model in front of it.
    EXPECT_EQ(Tower().ChildCount(), 1) << "nothing was instanced";
    EXPECT_EQ(manager->transListObjAr->ChildCount(), 1);
    EXPECT_FALSE(Unit().hasTargetObjMirror);
    EXPECT_TRUE(Unit().listMatDayNight.empty());
    // The authored placement. The package's 4, 5, 6 must not show up here, even when the fault
    // lies in another entry.
    EXPECT_EQ(Unit().posRotSizeObj.posNonAr, (Vec3{1, 2, 3}));
    const auto& buttons = Unit().buttonShowUnit[0];
    EXPECT_FALSE(buttons.objIconLodingDownload->Active()) << "not on the device any more";
    EXPECT_TRUE(buttons.objImgDownload->Active());
    EXPECT_FALSE(buttons.objBtnDelete->Active());
    EXPECT_TRUE(buttons.btnDownload->interactable);
    EXPECT_EQ(buttons.ImgProgressDownload->alpha, 0.5f);
    EXPECT_TRUE(Unit().bundleShowUnit.ObjARTextNeedDownload->Active());
    // The file has to go, or the entry would be offered for download while a broken package still
    // lay at its path.
    EXPECT_FALSE(fs::exists(Unit().bundleShowUnit.targetPathDeviceBundle)) << "the broken file is gone";
  }
}

// Writes the file directly, since Load would make a proper archive. The text begins with PK like a
// real zip file, so a look at the first two letters is not enough to reject it.
TEST_F(BundleLoadTest, NotAnArchiveFailsWithTheLogLine) {
  const std::string& path = Unit().bundleShowUnit.targetPathDeviceBundle;
  ASSERT_TRUE(files.WriteText(path, "PK but not really a zip archive"));
  StartTask(*manager, dlc->LoadBundleObj(path, "Unit", 0, 0));
  Frames(5);
  EXPECT_TRUE(Logged("Failed Load Bundle Obje"));
  EXPECT_EQ(Unit().targetObjShowUnit, nullptr);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(Unit().buttonShowUnit[0].objImgDownload->Active());
}

// The counterpart of the broken cases: the same fields and buttons are read, now expected to be
// filled from the package, and the clip is then played to show that it reaches the right node.
TEST_F(BundleLoadTest, AGoodPackageFillsTheEntryWalksThreeFloorsAndPlaysItsClipsOnTheModel) {
  Load(Files(GoodPackage()));
  InterOManager::ListShowUnit& unit = Unit();
  ASSERT_TRUE(unit.targetObjShowUnit);
  EXPECT_EQ(&Tower().GetChild(0), &unit.targetObjShowUnit->GetTransform()) << "at child position 0";
  EXPECT_FALSE(unit.targetObjShowUnit->Active()) << "hidden until a view shows it";
  ASSERT_TRUE(unit.targetObjPanelInfo);
  EXPECT_EQ(unit.targetObjPanelInfo->GetTransform().Parent(), manager->listInterO[0].transListPanelInfo.get());
  EXPECT_EQ(manager->transListObjAr->GetChild(0).GetObject().Name(), "ArUnit");

  EXPECT_EQ(unit.SumAnimation, 3);
  ASSERT_EQ(unit.targetObjMirror.size(), 3u);
  ASSERT_EQ(unit.targetObjInfo.size(), 3u);
  // Unit appears twice because the instanced object and the model file's root node have the same
  // name.
  std::string level = "Unit/Unit/Model/Floors/Level0";
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Levels are nested, so the path grows by one step per floor; for the third it ends in
    // Level0/Level1/Level2.
    if (i > 0) level += "/Level" + std::to_string(i);
    EXPECT_EQ(unit.targetObjMirror[size_t(i)]->Path(), "InterO/NonAr/Tower0/" + level + "/Mirror" + std::to_string(i));
    EXPECT_EQ(unit.targetObjInfo[size_t(i)]->Path(), "InterO/NonAr/Tower0/" + level + "/Info" + std::to_string(i));
  }

  ASSERT_EQ(unit.listMatDayNight.size(), 1u);
  const Material& material = *unit.listMatDayNight[0];
  // The package sets nightBlend to 0.7, but loading puts it back to 0, the day end of the blend.
  // The alphaCutoff checked next is not in the package at all.
  EXPECT_EQ(material.GetFloat("nightBlend"), 0);
  EXPECT_EQ(material.GetFloat("alphaCutoff"), 0.5f);
  // Textures are matched by name: the suffix Tex1 is the day picture and Tex2 the night one.
  EXPECT_EQ(material.GetTexture("dayTexture")->name, "UnitMat0Tex1");
  EXPECT_EQ(material.GetTexture("nightTexture")->name, "UnitMat0Tex2");
  EXPECT_TRUE(Logged("Set Day Night"));
  EXPECT_EQ(unit.posRotSizeObj.posAr, (Vec3{0, 0, 1}));
  // The package writes this as 1e-1, so the exponent form has to be understood.
  EXPECT_EQ(unit.posRotSizeObj.sizeAr.x, 0.1f);
  EXPECT_EQ(unit.posRotSizeObj.sizeNonAr, (Vec3{2, 2, 2}));

  const auto& buttons = unit.buttonShowUnit[0];
  EXPECT_TRUE(buttons.objBtnDelete->Active());
  EXPECT_FALSE(buttons.objIconLodingDownload->Active());
  EXPECT_TRUE(buttons.btnDownload->interactable);
  EXPECT_EQ(buttons.ImgProgressDownload->alpha, 1);
  EXPECT_FALSE(unit.bundleShowUnit.ObjARTextNeedDownload->Active());

  // The controller sits on the model node and moves Level1 over the clip's second.
  ASSERT_TRUE(unit.animShowUnit);
  EXPECT_EQ(&unit.animShowUnit->GetTransform(), InterOManager::ModelNode(*unit.targetObjShowUnit));
  // The model was left hidden by the load, so the viewer, its non-AR part and the model are all
  // switched on before the clip is triggered.
  manager->StartInterO();
  manager->NonArSystem->SetActive(true);
  unit.targetObjShowUnit->SetActive(true);
  // The information object is a direct child of its level, so the parent of entry 1 is Level1.
  Transform& level1 = unit.targetObjInfo[1]->GetTransform().Parent()->GetTransform();
  unit.animShowUnit->SetTrigger("AnimFloor1");
  Frames(30);
  // 30 frames are half of the clip's second: half way from 1 to 5 is 3.
  EXPECT_NEAR(level1.LocalPosition().y, 3, 1e-4);
  // 70 frames in all go past the clip's end; the last key must be held exactly, and playing must
  // have stopped.
  Frames(40);
  EXPECT_EQ(level1.LocalPosition(), (Vec3{0, 5, 0}));
  EXPECT_FALSE(unit.animShowUnit->Playing());
}

// Text entries that are absent keep what the catalogue has; a placement is read in the device's
// number format.
TEST_F(BundleLoadTest, TextEntriesReadTheSameInEveryRegionOrKeepTheAuthoredValues) {
  struct Case {
    const char* what;
    const char* locale;
    std::function<void(Entries&)> change;
    Vec3 posNonAr;
    size_t materials;
  };
  // The same placement text gives (1.5, -0.25, 1000) under id-ID and en-US: the point marks
  // decimals and the comma groups thousands, whatever the region. 15e-1, -25e-2 and 1e3 give the
  // same three numbers without either sign. With no placement entry, the scene's own 1, 2, 3
  // stays.
  const Case cases[] = {
      {"no placement", "en-US", [](Entries& e) { e.erase("posrotsizeUnit"); }, {1, 2, 3}, 1},
      {"a day/night count of 0", "en-US",
       [](Entries& e) {
         // With a count of 0 no material is looked up, so the missing UnitMat0 is no error here,
         // unlike in the broken packages.
         e["infochangedayanightUnit"].content = "0";
         e.erase("UnitMat0");
       },
       {4, 5, 6}, 0},
      {"decimal points where the region writes commas", "id-ID",
       [](Entries& e) { e["posrotsizeUnit"].content = "0^0^0;0^0^0;1^1^1;1.5^-0.25^1,000;0^0^0;1^1^1"; },
       {1.5f, -0.25f, 1000}, 1},
      {"decimal points", "en-US",
       [](Entries& e) { e["posrotsizeUnit"].content = "0^0^0;0^0^0;1^1^1;1.5^-0.25^1,000;0^0^0;1^1^1"; },
       {1.5f, -0.25f, 1000}, 1},
      {"exponents, as the sample packages write fractions", "de-DE",
       [](Entries& e) { e["posrotsizeUnit"].content = "0^0^0;0^0^0;1^1^1;15e-1^-25e-2^1e3;0^0^0;1^1^1"; },
       {1.5f, -0.25f, 1000}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    // Set after Reset, which creates a new simulated device, and before Load, which reads the
    // placement.
    sim->device.SetLocaleTag(c.locale);
    Entries entries = GoodPackage();
    c.change(entries);
    Load(Files(entries));
    ASSERT_TRUE(Unit().targetObjShowUnit);
    EXPECT_EQ(Unit().posRotSizeObj.posNonAr, c.posNonAr);
    EXPECT_EQ(Unit().listMatDayNight.size(), c.materials);
    // The day/night system and its log line depend on there being at least one such material.
    EXPECT_EQ(manager->CheckDayNightSystem(0, 0), c.materials > 0);
    EXPECT_EQ(Logged("Set Day Night"), c.materials > 0);
  }
}

// The image is found while the unit has no model yet, so the load itself has to do what finding
// the image would otherwise do: attach the model to the target, place it and show its buttons.
TEST_F(BundleLoadTest, APackageLoadedWhileItsImageIsTrackedShowsOnItAtOnce) {
  manager->StartInterO();
  manager->StartAr();
  ASSERT_TRUE(sim->ar.StartCamera());
  ASSERT_TRUE(sim->ar.StartTracker());
  ASSERT_TRUE(sim->ar.ImageFound("unit"));
  // Finding the image already hides the direction panel, but the day/night button stays off until
  // there is a model.
  EXPECT_FALSE(manager->panelArDirection->Active());
  EXPECT_FALSE(manager->btnDayNight->GetObject().Active());

  Load(Files(GoodPackage()));
  Object& model = *Unit().targetObjShowUnit;
  EXPECT_EQ(model.GetTransform().Parent()->GetObject().Name(), "Target");
  EXPECT_TRUE(model.ActiveInTree());
  // This is the first group of the placement, not the 4, 5, 6 used outside AR.
  EXPECT_EQ(model.GetTransform().LocalPosition(), (Vec3{0, 0, 1})) << "the AR placement";
  EXPECT_TRUE(manager->btnDayNight->GetObject().Active());
  EXPECT_TRUE(manager->btnInfo->GetObject().Active());
  EXPECT_TRUE(manager->btnFloor->GetObject().Active()) << "the unit shown is the current one, as if found now";
  for (const auto& mirror : Unit().targetObjMirror) EXPECT_FALSE(mirror->Active()) << "all floors are shown";
  for (const auto& marker : Unit().targetObjInfo) EXPECT_FALSE(marker->Active()) << "the panel is closed";
  EXPECT_EQ(manager->txtPanelInfo->text, "Type 72");
  EXPECT_TRUE(Unit().targetObjPanelInfo->Active());
  // The panel object is active and filled, but its group's alpha of 0 keeps it unseen until it is
  // opened.
  EXPECT_EQ(manager->TargetCanvasGroupInfo->alpha, 0);

  // Losing the image takes the model away again; leaving the viewer stops the camera and tracker.
  ASSERT_TRUE(sim->ar.ImageLost("unit"));
  // Only the model's own active flag is cleared; the object still exists, so the reference stays
  // usable.
  EXPECT_FALSE(model.Active());
  EXPECT_TRUE(manager->panelArDirection->Active());
  manager->ButtonBack();
  EXPECT_FALSE(sim->ar.CameraRunning());
  EXPECT_FALSE(sim->ar.TrackerRunning());
}

}  // namespace
}  // namespace orv

// Tour packages found on the device at scene start, built from the sample's package source
// (sample/packages/VirtualTour/TowerCPenthouse, tour 4 of the catalogue) whole or with parts
// left out: the wiring of the move buttons, and what a package short of an entry leaves.
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "backends/linux/package_writer.h"
#include "content/package_storage.h"
#include "content/virtual_tour_dlc_manager.h"
#include "tour/virtual_tour_plan.h"
#include "tour_fixture.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kPenthouse = 4;

// Reads in binary so that picture bytes arrive unchanged. A file that can't be opened yields an
// empty string, which json::parse rejects by throwing.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A test puts its package on the device before StartScene, because the load that these tests watch
// begins at scene start. After that, Frames moves the load forward by simulated time.
class TourPackageTest : public TourFixture {
 protected:
  // The sample package, its manifest and template changed by `edit` first.
  void PutPackageOnDevice(const std::function<void(json& manifest, json& moveRooms)>& edit = {}) {
    fs::path source = fs::path(ORVANTA_SAMPLE_DIR) / "packages/VirtualTour/TowerCPenthouse";
    json manifest = json::parse(ReadAll(source / "manifest.json"));
    json moveRooms = json::parse(ReadAll(source / "objectmoveroom.json"));
    if (edit) edit(manifest, moveRooms);
    // The two JSON files come from the edited copies in memory, so the loop below takes only
    // pictures and text from the folder and never adds the unedited JSON beside them.
    std::vector<PackageFile> contents{{"manifest.json", manifest.dump()}, {"objectmoveroom.json", moveRooms.dump()}};
    for (auto& entry : fs::directory_iterator(source))
      if (entry.path().extension() == ".jpg" || entry.path().extension() == ".png" || entry.path().extension() == ".txt")
        contents.push_back({entry.path().filename().string(), ReadAll(entry.path())});
    fs::create_directories(PackageFolder());
    // The path is the same on every call, so a test that loops over cases has one package file on
    // the device. A failed assertion here leaves only this helper, and the calling test runs on.
    ASSERT_EQ(WritePackage(PackageFolder() + "/TowerCPenthouse" + PackageSuffix(), contents), "");
  }

  // Removes the entry from the manifest only; its file is still handed to the packer. An unknown
  // name fails the test, since otherwise a renamed entry would leave the package whole and the
  // case would check nothing.
  static void DropEntry(json& manifest, const std::string& name) {
    auto& entries = manifest["entries"];
    for (auto it = entries.begin(); it != entries.end(); ++it)
      if ((*it)["name"] == name) {
        // Erasing invalidates the iterator, so the loop must end here.
        entries.erase(it);
        return;
      }
    FAIL() << "no entry " << name;
  }

  // Takes both signs together: the download progress image fully opaque and the delete button
  // shown.
  bool Ready() const {
    const auto& button = tours->Tour(kPenthouse).listButtonLayout[0];
    return button.ImgProgressDownload->alpha == 1 && button.objButtonDelete->Active();
  }
};

TEST_F(TourPackageTest, LoadedMoveButtonsPassTheirPlaceToTheGazeAndLeadToTheDestinationAuthoredAtLoad) {
  PutPackageOnDevice();
  StartScene();
  ASSERT_TRUE(Tour(kPenthouse).objMoveRoomVirtualTour) << "instanced in the load's first step";
  EXPECT_EQ(&Tour(kPenthouse).objMoveRoomVirtualTour->GetTransform().Parent()->GetObject(),
            &tours->transListVirtualTour->GetObject());

  // The kitchen's buttons lead to the terrace (2) and the living room (0).
  tours->ButtonSelectVirtualTour(kPenthouse);
  tours->ButtonMovingRoom(1);
  tours->VirtualTourMode = StatusMode::VirtualEyeMode;
  for (int j = 0; j < 2; ++j) {
    SCOPED_TRACE(j);
    Object& carrier = Move(kPenthouse, 1, j).btnMoveRoom->GetObject();
    EXPECT_EQ(carrier.GetTransform().GetSiblingIndex(), 1);
    SendPointerEvent(carrier, PointerEventType::Enter);
    EXPECT_EQ(tours->statusgaze, StatusGaze::SelectRoom);
    EXPECT_EQ(tours->targetImageWorldLoading.get(), Move(kPenthouse, 1, j).objWorldLoading.get());
    EXPECT_TRUE(tours->targetImageWorldLoading->Active());
    // Leaving must stop the gaze and hide its image, so that the second button starts from a clean
    // state.
    SendPointerEvent(carrier, PointerEventType::Exit);
    EXPECT_FALSE(tours->corouGaze);
    EXPECT_FALSE(Move(kPenthouse, 1, j).objWorldLoading->Active());
  }

  // The button took its destination when the package was loaded, so changing the field now has no
  // effect: the press still leads to room 2, not room 0.
  Move(kPenthouse, 1, 0).noRoom = 0;  // too late: the button keeps the terrace
  ASSERT_TRUE(Move(kPenthouse, 1, 0).btnMoveRoom->Press());
  EXPECT_EQ(tours->targetNoRoom, 2);
  EXPECT_EQ(tours->listMaterialSphere[0]->GetTexture("dayTexture")->name, "TowerCPenthouseroom2tex1");
}

TEST_F(TourPackageTest, APackageOnTheDeviceBecomesReadyHalfASecondAfterSceneStartWithoutADownload) {
  // Entry names count rooms from 0 and textures from 1, so room1tex2 is listRoom[1].texRoom[1],
  // the texture for the second sphere material.
  PutPackageOnDevice([](json& manifest, json&) { DropEntry(manifest, "TowerCPenthouseroom1tex2"); });
  StartScene();
  EXPECT_FALSE(Ready()) << "the authored look while it loads";
  // At 1/60 s a frame, 29 frames are 0.483 s and the 2 that follow make 0.517 s. Frame 30 is not
  // checked, as summed float steps need not land exactly on half a second.
  Frames(29);
  EXPECT_FALSE(Ready());
  Frames(2);
  EXPECT_TRUE(Ready());
  EXPECT_TRUE(Tour(kPenthouse).listRoom[1].texRoom[0]);
  EXPECT_FALSE(Tour(kPenthouse).listRoom[1].texRoom[1]) << "the missing texture stays empty";

  tours->ButtonSelectVirtualTour(kPenthouse);
  tours->ButtonMovingRoom(1);
  EXPECT_TRUE(tours->listMaterialSphere[0]->GetTexture("dayTexture"));
  EXPECT_FALSE(tours->listMaterialSphere[1]->GetTexture("dayTexture"));
}

TEST_F(TourPackageTest, APackageShortOfItsTemplateOrOfARoomGroupLeavesTheTourUnloaded) {
  struct Case {
    const char* name;
    std::function<void(json&, json&)> edit;
    const char* log;
  };
  // Each log text is the part of the message that names the cause. Erasing child 2 of the template
  // leaves groups for rooms 0 and 1, so room 2 is the one reported.
  const Case cases[] = {
      {"no template", [](json& manifest, json&) { DropEntry(manifest, "objectmoveroomTowerCPenthouse"); },
       "Failed Load Asset"},
      {"two room groups for three rooms", [](json&, json& moveRooms) { moveRooms["children"].erase(2); },
       "no room group for room 2"},
      {"a move button without its progress image",
       [](json&, json& moveRooms) { moveRooms["children"][0]["children"][1]["children"].erase(2); },
       "move button 1 needs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutPackageOnDevice(c.edit);
    StartScene();
    // A full second, twice what a whole package needs, so a tour that is still unloaded has failed
    // and is not merely late.
    Frames(60);
    EXPECT_TRUE(runtime.Log().Contains(c.log));
    EXPECT_FALSE(Tour(kPenthouse).objMoveRoomVirtualTour);
    // A loaded template hangs under this transform, so a fifth child would be the remains of a
    // refused one.
    EXPECT_EQ(tours->transListVirtualTour->ChildCount(), 4) << "only the built-in tours' move-room objects";
    // Loading is all or nothing: the last case spoils one button in room 0, yet no room may keep a
    // group, texture or button.
    for (const auto& room : Tour(kPenthouse).listRoom) {
      EXPECT_FALSE(room.objListButtonMoveRoom);
      EXPECT_FALSE(room.texRoom[0]);
      for (const auto& move : room.moveRoom) EXPECT_FALSE(move.btnMoveRoom);
    }
    EXPECT_FALSE(Ready());
    EXPECT_TRUE(tours->TourNeedsDownload(kPenthouse));
    // The next case writes a different package to the same path, so nothing cached from this one
    // may answer for it.
    packages.ClearCache();
  }
}

TEST_F(TourPackageTest, ThePlanComesWithBothEntriesAndAPlaceForEveryRoomElseTheTourShowsNone) {
  struct Case {
    const char* name;
    std::function<void(json&)> edit;
    bool plan;
  };
  const Case cases[] = {
      {"whole", [](json&) {}, true},
      {"without the plan entries", [](json& m) { DropEntry(m, "TowerCPenthouseplan"), DropEntry(m, "TowerCPenthouseplanrooms"); }, false},
      {"without the rooms", [](json& m) { DropEntry(m, "TowerCPenthouseplanrooms"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutPackageOnDevice([&](json& manifest, json&) { c.edit(manifest); });
    StartScene();
    Frames(31);
    ASSERT_TRUE(Ready()) << "the tour works as before either way";
    // The reference is read again after the deletion below, so the sheet has to be emptied in
    // place, not replaced.
    const TourPlanSheet& sheet = *Tour(kPenthouse).planSheet;
    EXPECT_EQ(sheet.Places(0), c.plan);
    // A plan picture without its rooms counts as no plan: the list stays empty instead of being
    // partly filled.
    EXPECT_EQ(sheet.listPlanRoom.size(), c.plan ? Tour(kPenthouse).listRoom.size() : 0);
    tours->ButtonSelectVirtualTour(kPenthouse);
    Frames(1);
    EXPECT_EQ(tours->planVirtualTour->planCorner.objPlan->Active(), c.plan);
    if (c.plan) {
      dlc->targetNoVirtual = kPenthouse;
      StartTask(*dlc, dlc->DeleteBundle(kPenthouse));
      // The deletion runs as a task, so frames must pass before its result can be read.
      Frames(2);
      EXPECT_FALSE(sheet.Places(0)) << "deleting the package takes its plan";
    }
  }
}

TEST_F(TourPackageTest, EachRoomTakesItsOptionalDepthAndADeletionDropsIt) {
  struct Case {
    const char* name;
    bool dropRoom1;
  };
  for (const Case c : {Case{"whole", false}, Case{"room 1 without depth", true}}) {
    SCOPED_TRACE(c.name);
    PutPackageOnDevice([&](json& manifest, json&) {
      if (c.dropRoom1) DropEntry(manifest, "TowerCPenthouseroom1depth");
    });
    StartScene();
    Frames(31);
    ASSERT_TRUE(Ready()) << "the tour works as before either way";
    const auto& rooms = Tour(kPenthouse).listRoom;
    ASSERT_TRUE(rooms[0].texDepth);
    EXPECT_EQ(rooms[0].texDepth->width, 1024);
    EXPECT_EQ(rooms[0].texDepth->height, 512);
    // Only room 1 loses its entry; room 0 keeps its depth in both cases, which shows that one
    // missing depth doesn't affect the others.
    EXPECT_EQ(bool(rooms[1].texDepth), !c.dropRoom1);
    dlc->targetNoVirtual = kPenthouse;
    StartTask(*dlc, dlc->DeleteBundle(kPenthouse));
    Frames(2);
    EXPECT_FALSE(Tour(kPenthouse).listRoom[0].texDepth);
    packages.ClearCache();
  }
}

}  // namespace
}  // namespace orv

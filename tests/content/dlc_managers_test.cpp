/*
 * Runs the two package managers against a simulated device and real files in a temporary folder.
 * The fixture installs the simulated services in a runtime and then builds a scene with both
 * managers and their panels. The tests change the platform, the free space or the files, call a
 * manager and look at the paths, panels and texts that result. A new scene gives fresh managers
 * with hidden panels, so tests that loop over device states build one for each case.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "backends/linux/linux_file_system.h"
#include "backends/sim/sim_platform.h"
#include "content/inter_o_dlc_manager.h"
#include "content/package_storage.h"
#include "content/virtual_tour_dlc_manager.h"
#include "engine/core/runtime.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// Counts how often its object becomes active, which shows a panel that was switched off and on
// again although it ends up active either way.
class ActivationCounter : public Component {
  ORV_COMPONENT(ActivationCounter)

 public:
  void OnActivated() override { ++activations; }
  int activations = 0;
};
ORV_REGISTER_COMPONENT(ActivationCounter);

class DlcManagersTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = tempFolder.Path();
    sim = std::make_unique<SimPlatform>(SimDeviceOptions{.platform = PlatformKind::Desktop, .dataDir = dir.string()});
    runtime.Context().InstallServices({.device = &sim->device, .files = &files, .freeSpace = &sim->freeSpace});
    runtime.Context().settings.contentServerAddress = "http://content.test:8123";
    NewScene();
  }

  // Both managers, each with its own notification and warning panel, created as a scene starts.
  void NewScene() {
    // Both pointers are set anew for the new scene. Panels or managers taken from the scene before
    // must not be used after this call.
    runtime.SetScene(std::make_unique<Scene>());
    tour = &AddManager<VirtualTourDlcManager>("VirtualTourDlc");
    interO = &AddManager<InterODlcManager>("InterODlc");
  }

  // Builds a manager with its panels as children and fills in the fields by hand. Both panels
  // start hidden, so an active one in a test was shown by the manager.
  template <class M> M& AddManager(const std::string& name) {
    Object& root = CreateObject(name);
    auto& manager = root.AddComponent<M>();
    auto panel = [&](const char* label, bool active) -> Object& {
      Object& o = CreateObject(label, &root.GetTransform(), true);
      o.SetActive(active);
      return o;
    };
    Object& notification = panel("Notification", false);
    manager.panelNotification = notification;
    manager.txtNotification = notification.AddComponent<Text>();
    Object& warning = panel("Warning", false);
    manager.panelWarning = warning;
    manager.txtWarning = warning.AddComponent<Text>();
    return manager;
  }

  // The temporary stream closes at the end of the statement, so the file is on disk when this
  // returns. The folder must exist already.
  static void Touch(const fs::path& file) { std::ofstream(file) << "x"; }

  test::TempFolder tempFolder;
  fs::path dir;
  std::unique_ptr<SimPlatform> sim;
  LinuxFileSystem files;
  // Holds plain addresses of the device, files and free space above. Members are destroyed in
  // reverse order, so it has to stay declared after them.
  Runtime runtime;
  VirtualTourDlcManager* tour = nullptr;
  InterODlcManager* interO = nullptr;
};

TEST_F(DlcManagersTest, PackagePathsFollowThePlatformKind) {
  struct Case {
    PlatformKind kind;
    fs::path folder;
    std::string suffix;
  };
  const Case cases[] = {
      {PlatformKind::Desktop, dir / "DLC", ".pc"},
      {PlatformKind::Android, dir / "Persistent/DLC", ".andro"},
      {PlatformKind::IOS, dir / "Persistent/DLC", ".ios"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suffix);
    // The platform is set before the scene is built, so that the new managers start with it.
    sim->device.SetPlatform(c.kind);
    NewScene();
    const std::string folder = c.folder.string();
    // Nothing in the test creates this folder, so it has to come from the managers' start. Touch
    // below relies on it.
    EXPECT_TRUE(fs::is_directory(c.folder));
    EXPECT_EQ(tour->headerpath, folder);
    // The two managers keep the folder differently, one with a closing slash and one without, yet
    // must arrive at the same device path.
    EXPECT_EQ(interO->headerpath, folder + "/");
    EXPECT_EQ(tour->tailpath, c.suffix);
    EXPECT_EQ(interO->tailpath, c.suffix);

    const std::string device = folder + "/Tower1" + c.suffix;
    EXPECT_EQ(tour->SetPathDevice("Tower1"), device);
    EXPECT_EQ(interO->SetPathDevice("Tower1"), device);
    EXPECT_EQ(tour->SetPathServer("Tower1"), "http://content.test:8123/OrvantaSelu/VirtualTour/Tower1" + c.suffix);
    EXPECT_EQ(interO->SetPathServer("Tower1"),
              "http://content.test:8123/OrvantaSelu/InteractiveObject/Tower1" + c.suffix);

    // Android and iOS share a folder here, so this also shows that a package left by the case
    // before, with another suffix, is not taken for this one.
    EXPECT_FALSE(tour->CheckBundle(device));
    Touch(device);
    EXPECT_TRUE(tour->CheckBundle(device));
    EXPECT_TRUE(interO->CheckBundle(device));
    EXPECT_FALSE(interO->CheckBundle(folder));  // a folder is not a package
  }
}

// The margin is the free space less 10 MB and must exceed 100: 110 free leaves 100 and is refused,
// 111 leaves 101 and passes.
TEST_F(DlcManagersTest, FreeSpaceOf110MegabytesOrLessRefusesWithEachManagersText) {
  struct Case {
    int64_t freeMegabytes;
    bool allowed;
  };
  const Case cases[] = {{0, false}, {110, false}, {111, true}, {20000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.freeMegabytes);
    // Without a fresh scene, a warning shown for one case would still be up in the next.
    NewScene();
    sim->freeSpace.SetFreeMegabytes(c.freeMegabytes);
    EXPECT_EQ(MeasureDownloadSpace().margin, float(c.freeMegabytes - 10));

    EXPECT_EQ(tour->CheckDiskSpace(4), c.allowed);
    EXPECT_EQ(tour->panelWarning->Active(), !c.allowed);
    EXPECT_EQ(tour->txtWarning->text, c.allowed ? "" : "Low Disk Space. Try to free some space on device");

    EXPECT_EQ(interO->CheckDiskSpace(1, 2), c.allowed);
    EXPECT_EQ(interO->panelWarning->Active(), !c.allowed);
    // Differs from the other manager's text only in its capitals, so the two strings cannot be
    // merged.
    EXPECT_EQ(interO->txtWarning->text, c.allowed ? "" : "Low Disk Space. Try to free some Space on Device");
    EXPECT_FALSE(tour->panelNotification->Active());
  }
}

TEST_F(DlcManagersTest, RemovingAPackageTakesItsMetaCompanionAlsoWhenThePackageIsGone) {
  struct Case {
    bool package;
    bool meta;
  };
  // Every case removes what it made, so the next one starts without either file. The last has
  // nothing to remove and must still pass quietly.
  const Case cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
  const std::string path = tour->SetPathDevice("Tower1");
  const std::string neighbour = tour->SetPathDevice("Tower2");
  // Made once and never again, so a removal that reaches beyond its own package in any case shows
  // up in the checks below.
  Touch(neighbour);
  Touch(neighbour + ".meta");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "package " << c.package << ", meta " << c.meta);
    if (c.package) Touch(path);
    if (c.meta) Touch(path + ".meta");
    RemovePackageFiles(path);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(path + ".meta"));
    EXPECT_TRUE(fs::exists(neighbour));
    EXPECT_TRUE(fs::exists(neighbour + ".meta"));
  }
}

TEST_F(DlcManagersTest, ANotificationShowsItsMessageAndStartsThePanelOver) {
  // Added while the panel is hidden, so the count starts at 0.
  auto& counter = tour->panelNotification->AddComponent<ActivationCounter>();
  tour->SendMessageNotification("Download Tower A virtual tour completed");
  EXPECT_TRUE(tour->panelNotification->Active());
  EXPECT_EQ(tour->txtNotification->text, "Download Tower A virtual tour completed");

  // Shown already: the panel goes off and on again, so its appearance runs for the new message.
  interO->panelNotification = tour->panelNotification;
  interO->txtNotification = tour->txtNotification;
  interO->SendMessageNotification("Feature on Progress ");
  // One for the first message and one for the second. Setting a visible panel active without
  // hiding it first would leave the count at 1.
  EXPECT_EQ(counter.activations, 2);
  EXPECT_EQ(tour->txtNotification->text, "Feature on Progress ");
}

}  // namespace
}  // namespace orv

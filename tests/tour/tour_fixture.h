// The sample's tour screens and 3D content (sample/main/tour.json and tour_world.json) over a
// stand-in main menu and message panels, with the simulated device services, real files on a
// temporary data folder and the zip package loader.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "backends/linux/linux_file_system.h"
#include "backends/linux/package_zip.h"
#include "backends/sim/sim_platform.h"
#include "engine/core/runtime.h"
#include "engine/scene_file/scene_file.h"
#include "support/temp_folder.h"
#include "tour/virtual_tour_manager.h"

namespace orv {

class TourFixture : public testing::Test {
 protected:
  void SetUp() override {
    sim = std::make_unique<SimPlatform>(
        SimDeviceOptions{.platform = PlatformKind::Android, .dataDir = tempFolder.Path().string()});
    runtime.Context().InstallServices(
        {.device = &sim->device, .files = &files, .freeSpace = &sim->freeSpace, .packages = &packages, .xr = &sim->xr});
  }
  void TearDown() override {
    runtime.SetScene(std::make_unique<Scene>());
  }

  // Loads and starts the scene; what is on the device by then is loaded at its start.
  void StartScene() {
    const std::string sample = ORVANTA_SAMPLE_DIR;
    runtime.SetScene(LoadSceneFiles(
        {ORVANTA_TOUR_TEST_DIR "/stand_in_app.json", sample + "/main/tour.json", sample + "/main/tour_world.json", sample + "/main/tour_rooms.json",
         sample + "/main/tour_plan.json",
         sample + "/main/tour_depth.json",
         sample + "/main/tour_plan_screen.json", sample + "/main/tour_plan_world.json"},
        PlaceholderAssets()));
    tours = FindController<VirtualTourManager>();
    ASSERT_NE(tours, nullptr);
    dlc = tours->dlcManager.get();
    input = tours->inputVirtualManager.get();
  }

  void Frames(int n, float dt = 1.f / 60) {
    for (int i = 0; i < n; ++i) runtime.Frame(dt);
  }

  VirtualTourManager::VirtualTour& Tour(int n) { return tours->Tour(n); }
  VirtualTourManager::MovingRoomVirtual& Move(int tour, int room, int move) {
    return Tour(tour).listRoom.at(size_t(room)).moveRoom.at(size_t(move));
  }

  test::TempFolder tempFolder;
  std::unique_ptr<SimPlatform> sim;
  LinuxFileSystem files;
  ZipPackageLoader packages;
  Runtime runtime;
  VirtualTourManager* tours = nullptr;
  VirtualTourDlcManager* dlc = nullptr;
  VirtualTourInput* input = nullptr;
};

}  // namespace orv

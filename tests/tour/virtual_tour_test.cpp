// The tour controller on the sample's tour screens, for what the scripts cannot reach: the XR
// device behind each view mode, frame lengths of the gaze dwell, a room changed during a dwell,
// three fingers, and tours with several or partial buttons.
#include <string>
#include <vector>

#include "tour/virtual_tour_input.h"
#include "tour_fixture.h"

namespace orv {
namespace {

// Drives the tour controller directly on a started scene with no package on the device: a test
// selects a tour, sets the view mode, sends pointer events or touches, runs frames of a chosen
// length and reads the resulting state. A mode change takes two steps, assigning VirtualTourMode
// and then calling CheckVirtualTourMode, and stereo rendering needs one more frame. Gazes advance
// only with frames, so the time a test simulates is the sum of the durations it passes.
class VirtualTourTest : public TourFixture {
 protected:
  void SetUp() override {
    TourFixture::SetUp();
    StartScene();
  }

  // Tour 1 is built in: its living room has two move buttons, to the kitchen and the bedroom.
  void ShowTourOneInVr() {
    // Selecting the tour also returns to room 0, so a test can call this again after a gaze has
    // moved it elsewhere.
    tours->ButtonSelectVirtualTour(1);
    tours->VirtualTourMode = StatusMode::VirtualEyeMode;
    tours->CheckVirtualTourMode();
    Frames(1);
  }

  Object& MoveButton(int room, int move) { return Move(1, room, move).btnMoveRoom->GetObject(); }
};

TEST_F(VirtualTourTest, EachViewModeSetsItsInterfaceAndXrDevice) {
  struct Case {
    StatusMode mode;
    bool gyroButton, layoutMenu, worldCanvas, worldMenuButton, reticle;
    float gyroAlpha;
    std::string device;
    bool stereo;
  };
  // Gyro and eye mode load the same device and differ in stereo. Touch mode comes again at the end
  // to check that everything eye mode changed is put back.
  const Case cases[] = {
      {StatusMode::TouchMode, true, true, false, false, false, 1.f, "", false},
      {StatusMode::GyroMode, false, true, false, false, false, 0.5f, "cardboard", false},
      {StatusMode::VirtualEyeMode, false, false, true, true, true, 1.f, "cardboard", true},
      {StatusMode::TouchMode, true, true, false, false, false, 1.f, "", false},
  };
  tours->ButtonSelectVirtualTour(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EnumName(c.mode)));
    tours->VirtualTourMode = c.mode;
    tours->CheckVirtualTourMode();
    EXPECT_EQ(tours->btnGyro->interactable, c.gyroButton);
    EXPECT_EQ(tours->panelLayoutVirtualTour->Active(), c.layoutMenu);
    EXPECT_EQ(tours->canvasWorldVirtual->Active(), c.worldCanvas);
    EXPECT_EQ(tours->btnWorldMenuVirtualEye->GetObject().Active(), c.worldMenuButton);
    EXPECT_EQ(tours->VrRecticle->Active(), c.reticle);
    EXPECT_FLOAT_EQ(tours->btnGyro->GetComponent<Image>()->color.a, c.gyroAlpha);
    EXPECT_EQ(sim->xr.LoadedDeviceName(), c.device) << "the device is loaded at once";
    // Stereo may lag only when it is being switched on: going back from eye to touch mode, it has
    // to be off already, before the next frame.
    EXPECT_FALSE(sim->xr.StereoEnabled() && !c.stereo);
    Frames(1);
    EXPECT_EQ(sim->xr.StereoEnabled(), c.stereo) << "the rendering switch follows a frame later";
  }
}

TEST_F(VirtualTourTest, LeavingVrUnloadsTheViewerBeforeTheCountdownAndEndsAtTheMainMenu) {
  ShowTourOneInVr();
  ASSERT_TRUE(sim->xr.StereoEnabled());
  tours->ButtonExitVirtualMode();
  EXPECT_EQ(tours->VirtualTourMode, StatusMode::GyroMode) << "stored for the next start";
  Frames(1);
  EXPECT_EQ(sim->xr.LoadedDeviceName(), "");
  EXPECT_FALSE(sim->xr.StereoEnabled());
  // 300 frames are 5 s, enough for the countdown to run out and the main menu to return.
  Frames(300);
  EXPECT_TRUE(tours->panelMainMenu->Active());
  EXPECT_FALSE(tours->VirtualTourSystem->Active());
  EXPECT_TRUE(sim->device.AutoRotateToLandscapeRight());
}

// Each frame end tests the time summed so far and then adds the frame's own duration, so a frame
// counts fully at the frame end after it.
TEST_F(VirtualTourTest, GazeActsOnceThreeSecondsOfFrameTimeHaveBeenSummed) {
  struct Case {
    const char* name;
    std::vector<float> frames;
    bool acts;
  };
  // In the third case the only frame end tests the sum before adding the 3 s, so nothing happens;
  // the fourth case adds one short frame, whose end sees them and acts. The last case totals about
  // 2.997 s and stays short even with its final frame counted.
  const Case cases[] = {
      {"2.9 s at 60 fps", std::vector<float>(174, 1.f / 60), false},
      {"3 s at 60 fps", std::vector<float>(180, 1.f / 60), true},
      {"one frame of 3 s", {3.f}, false},
      {"one frame of 3 s and the next", {3.f, 1.f / 60}, true},
      {"2 s and 0.98 s", {2.f, 0.98f, 1.f / 60}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowTourOneInVr();
    ASSERT_EQ(tours->targetNoRoom, 0);
    // Move 1 of the living room leads to the bedroom, room 2, so a current room of 2 below means
    // that the gaze acted.
    SendPointerEvent(MoveButton(0, 1), PointerEventType::Enter);
    EXPECT_EQ(tours->statusgaze, StatusGaze::SelectRoom);
    EXPECT_EQ(tours->targetImageWorldLoading.get(), Move(1, 0, 1).objWorldLoading.get());
    EXPECT_TRUE(Move(1, 0, 1).objWorldLoading->Active());
    for (float dt : c.frames) Frames(1, dt);
    EXPECT_EQ(tours->targetNoRoom, c.acts ? 2 : 0);
    EXPECT_EQ(Move(1, 0, 1).objWorldLoading->Active(), !c.acts) << "an action hides the progress image";
    SendPointerEvent(MoveButton(0, 1), PointerEventType::Exit);
    EXPECT_FALSE(Move(1, 0, 1).objWorldLoading->Active());
    EXPECT_FALSE(tours->corouGaze);
    // This matters most after the single 3 s frame: the time is already summed, and one more frame
    // end would act if the exit had not stopped the gaze.
    Frames(2);
    EXPECT_EQ(tours->targetNoRoom, c.acts ? 2 : 0) << "looking away ends the gaze";
  }
}

TEST_F(VirtualTourTest, TheMoveButtonsDestinationIsReadFromTheRoomCurrentWhenTheDwellEnds) {
  ShowTourOneInVr();
  SendPointerEvent(MoveButton(0, 0), PointerEventType::Enter);  // to the kitchen, room 1
  Frames(60);
  tours->targetNoRoom = 2;  // the bedroom, whose move button 0 leads back to the living room
  // With the 60 frames before, this completes 3 s. Room 1 would show that the destination was
  // fixed when the gaze began; room 0 shows that only the button's index was kept and looked up in
  // room 2.
  Frames(120);
  EXPECT_EQ(tours->targetNoRoom, 0);
}

TEST_F(VirtualTourTest, GazeOutsideVrAndOnADisabledTourButtonDoesNothing) {
  tours->ButtonSelectVirtualTour(1);
  ASSERT_EQ(tours->VirtualTourMode, StatusMode::TouchMode);
  SendPointerEvent(MoveButton(0, 1), PointerEventType::Enter);
  EXPECT_FALSE(tours->corouGaze);
  EXPECT_FALSE(Move(1, 0, 1).objWorldLoading->Active());

  // A pointer exit outside VR leaves a progress image that shows.
  tours->VirtualTourMode = StatusMode::VirtualEyeMode;
  SendPointerEvent(MoveButton(0, 1), PointerEventType::Enter);
  // The mode changes under a running gaze, so the exit that follows is ignored and the gaze has to
  // be stopped by hand.
  tours->VirtualTourMode = StatusMode::TouchMode;
  SendPointerEvent(MoveButton(0, 1), PointerEventType::Exit);
  EXPECT_TRUE(tours->corouGaze);
  EXPECT_TRUE(Move(1, 0, 1).objWorldLoading->Active());
  tours->StopGazeCoroutine();
  EXPECT_FALSE(Move(1, 0, 1).objWorldLoading->Active());

  ShowTourOneInVr();
  Tour(3).listButtonWorld.btnDownload->interactable = false;
  tours->OnGazeButtonSelectVirtualTour(3);
  EXPECT_FALSE(tours->corouGaze);
  // The same call now succeeds, which shows that the disabled button alone held the gaze back.
  Tour(3).listButtonWorld.btnDownload->interactable = true;
  tours->OnGazeButtonSelectVirtualTour(3);
  EXPECT_TRUE(tours->corouGaze);
  EXPECT_EQ(tours->targetImageWorldLoading.get(), Tour(3).listButtonWorld.objIconLoadingDownload.get());
}

TEST_F(VirtualTourTest, ThreeFingersInTouchModeDoNothing) {
  tours->ButtonSelectVirtualTour(0);
  ASSERT_EQ(tours->VirtualTourMode, StatusMode::TouchMode);
  Transform& camera = input->myCamera->GetTransform();
  Quat rotation = camera.LocalRotation();
  Quat yaw = camera.Parent()->LocalRotation();
  float fov = input->myCamera->fieldOfView;
  auto& touches = runtime.Input().touches;
  // The fingers start at x = 300, 500 and 700 and move by 40, 80 and 120, so they both drag and
  // spread: a handler that used just one or two of them would have something to turn or zoom by.
  for (int i = 0; i < 3; ++i)
    touches.push_back({i, {300.f + 200 * float(i), 900}, {40.f * float(i + 1), 25}, TouchPhase::Moved});
  Frames(5);
  touches.clear();
  EXPECT_EQ(camera.LocalRotation(), rotation);
  EXPECT_EQ(camera.Parent()->LocalRotation(), yaw);
  EXPECT_EQ(input->myCamera->fieldOfView, fov);
}

TEST_F(VirtualTourTest, ButtonStatesReachEveryButtonOfATourAndSkipWhatAButtonLacks) {
  VirtualTourManager::LayoutButtonVirtualTour bare;
  Object& extra = CreateObject("ExtraTourButton", nullptr, true);
  bare.btnDownload = extra.AddComponent<Button>();
  // Only btnDownload is set; the progress image, icons and delete button stay empty, and the
  // update has to pass over them.
  Tour(4).listButtonLayout.push_back(bare);

  tours->UpdateLayoutButtonVirtualTour(4, 0.5f, false, true, false, false);
  for (const auto& button : Tour(4).listButtonLayout) EXPECT_FALSE(button.btnDownload->interactable);
  const auto& full = Tour(4).listButtonLayout[0];
  EXPECT_FLOAT_EQ(full.ImgProgressDownload->alpha, 0.5f);
  EXPECT_FALSE(full.objIconDownload->Active());
  EXPECT_TRUE(full.objIconLoadingDownload->Active());
  EXPECT_TRUE(Tour(4).listButtonWorld.btnDownload->interactable) << "the world button is updated on its own";

  // The world button has its own update call, and the loading-delete icon is left as it was.
  tours->UpdateWorldButtonVirtualTour(4, 1, false, false, true, true);
  EXPECT_FLOAT_EQ(Tour(4).listButtonWorld.ImgProgressDownload->alpha, 1);
  EXPECT_TRUE(Tour(4).listButtonWorld.objButtonDelete->Active());
  EXPECT_FALSE(Tour(4).listButtonWorld.objIconLoadingDelete->Active()) << "not a button-state part";
}

}  // namespace
}  // namespace orv

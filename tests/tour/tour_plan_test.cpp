// The tour's floor plan: the marker and heading cone in every built-in room at every 45 degrees of
// turn by drag, gyro and VR; plan taps that walk and that are refused; the gaze on the world plan;
// a tour without a plan.
#include <cmath>
#include <string>

#include "tour/tour_plan_sheet.h"
#include "tour/virtual_tour_input.h"
#include "tour/virtual_tour_plan.h"
#include "tour_fixture.h"

namespace orv {
namespace {

float CameraYaw(const Camera& camera) {
  Vec3 f = camera.GetTransform().Forward();
  return std::atan2(f.x, f.z) * 180 / 3.14159265f;
}

float AngleApart(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 360.f);
  return std::min(d, 360 - d);
}

class TourPlanTest : public TourFixture {
 protected:
  void SetUp() override {
    TourFixture::SetUp();
    StartScene();
    plan = tours->planVirtualTour.get();
    ASSERT_NE(plan, nullptr);
  }
  // Turns the view by `yaw` degrees the way the mode turns it.
  void Turn(StatusMode mode, float yaw) {
    Transform& camera = input->myCamera->GetTransform();
    if (mode == StatusMode::TouchMode)
      camera.Parent()->SetLocalAngles({0, yaw, 0});
    else
      sim->xr.SetHeadPose({.position = {}, .rotation = Quat::Euler({10, yaw, 0})});
  }
  void EnterMode(StatusMode mode) {
    tours->VirtualTourMode = mode;
    tours->CheckVirtualTourMode();
    Frames(2);
  }
  VirtualTourPlan* plan = nullptr;
};

TEST_F(TourPlanTest, TheMarkerSitsOnTheRoomAndTheConeFollowsTheViewInEveryBuiltInRoom) {
  int rooms = 0;
  for (StatusMode mode : {StatusMode::TouchMode, StatusMode::GyroMode, StatusMode::VirtualEyeMode})
    for (size_t t = 0; t < tours->listVirtualTour.size(); ++t) {
      if (Tour(int(t)).isThisDlc) continue;
      const TourPlanSheet* sheet = Tour(int(t)).planSheet.get();
      ASSERT_NE(sheet, nullptr);
      ASSERT_EQ(sheet->listPlanRoom.size(), Tour(int(t)).listRoom.size());
      tours->ButtonSelectVirtualTour(int(t));
      EnterMode(mode);
      for (size_t r = 0; r < sheet->listPlanRoom.size(); ++r) {
        Turn(mode, 0);
        tours->ButtonMovingRoom(int(r));
        Frames(1);
        const float start = CameraYaw(*input->myCamera);
        for (int yaw = 0; yaw < 360; yaw += 45) {
          SCOPED_TRACE(std::string(EnumName(mode)) + ", tour " + std::to_string(t) + ", room " + std::to_string(r) + ", yaw " +
                       std::to_string(yaw));
          Turn(mode, float(yaw));
          Frames(1);
          const auto& place = sheet->listPlanRoom[r];
          EXPECT_EQ(plan->markerAt, place.planCentre);
          // The room change put the camera back to straight ahead; the turn is the camera's own.
          EXPECT_LE(AngleApart(CameraYaw(*input->myCamera), float(yaw) + start), 0.01f);
          EXPECT_LE(AngleApart(plan->heading, place.planHeading + CameraYaw(*input->myCamera)), 1.f);
          EXPECT_EQ(plan->planWorld.objPlan->Active(), mode == StatusMode::VirtualEyeMode);
          EXPECT_EQ(plan->planCorner.objPlan->Active(), mode != StatusMode::VirtualEyeMode);
        }
        ++rooms;
      }
      Turn(mode, 0);
    }
  EXPECT_GT(rooms, 0);
}

// Tour 1 is built in: its living room leads to the kitchen and the bedroom, each of those only back.
TEST_F(TourPlanTest, APlanTapWalksToARoomWithADoorFromHereAndIsRefusedWithout) {
  tours->ButtonSelectVirtualTour(1);
  Frames(1);
  plan->planCorner.objPlan->GetTransform().GetChild(1).GetObject().GetComponent<Button>()->Press();
  Frames(1);
  ASSERT_TRUE(plan->planFull.objPlan->Active());
  EXPECT_FALSE(plan->planFull.listBtnRoom[0]->GetObject().Active()) << "the current room is the marker";
  ASSERT_TRUE(plan->planFull.listBtnRoom[1]->Press());
  Frames(1);
  EXPECT_EQ(tours->targetNoRoom, 1);
  EXPECT_FALSE(plan->planFull.objPlan->Active());

  plan->ButtonOpenPlan();
  Frames(1);
  ASSERT_TRUE(plan->planFull.listBtnRoom[2]->Press());
  Frames(1);
  EXPECT_EQ(tours->targetNoRoom, 1) << "no door leads from the kitchen to the bedroom";
  EXPECT_TRUE(plan->planFull.objPlan->Active());
  EXPECT_TRUE(plan->txtPlanNotice->GetObject().Active());
  EXPECT_EQ(plan->txtPlanNotice->text, VirtualTourPlan::kNoWayNotice);
}

TEST_F(TourPlanTest, AGazeOnTheWorldPlanWalksAfterTheDwellWithTheMoveButtonsProgressImage) {
  tours->ButtonSelectVirtualTour(1);
  EnterMode(StatusMode::VirtualEyeMode);
  Object& button = plan->planWorld.listBtnRoom[1]->GetObject();
  ASSERT_TRUE(button.Active());
  button.GetComponent<EventTrigger>()->Raise(PointerEventType::Enter);
  EXPECT_EQ(tours->targetImageWorldLoading.get(), plan->WorldRoomProgress(1));
  EXPECT_TRUE(plan->WorldRoomProgress(1)->Active());
  Frames(179);
  EXPECT_EQ(tours->targetNoRoom, 0);
  Frames(2);
  EXPECT_EQ(tours->targetNoRoom, 1);
  EXPECT_FALSE(tours->corouGaze);
}

TEST_F(TourPlanTest, ATourWithoutAPlanShowsNone) {
  Tour(1).planSheet->Clear();
  tours->ButtonSelectVirtualTour(1);
  Frames(1);
  EXPECT_FALSE(plan->planCorner.objPlan->Active());
  plan->ButtonOpenPlan();
  Frames(1);
  EXPECT_FALSE(plan->planFull.objPlan->Active());
}

}  // namespace
}  // namespace orv

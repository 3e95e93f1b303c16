// The floor plan of the tour shown: a small plan in a corner (touch and gyro mode) that opens full
// screen with a tap, and in VR mode a plan on a world panel below the view. Each marks the current
// room and draws a cone that follows the camera's heading; the rooms a move button of the current
// room leads to can be tapped (or gazed at, in VR) to walk there, the others say that there is no
// way. A tour without a plan sheet, or with an empty one, shows none of it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

namespace orv {

class VirtualTourManager;
class TourPlanSheet;

class VirtualTourPlan : public Component {
  ORV_COMPONENT(VirtualTourPlan)

 public:
  // The user texts of the plan, in one place.
  static constexpr const char* kGoHere = "Go here";
  static constexpr const char* kNoWay = "No way";
  static constexpr const char* kNoWayNotice = "There is no door from this room to that one";

  static constexpr int kViewSide = 512;           // pixels of the drawn marker and cone
  static constexpr float kRedrawDegrees = 0.5f;   // the cone is drawn again once the heading moves this far
  static constexpr float kConeHalfAngle = 32;     // degrees
  static constexpr float kConeLength = 0.16f;     // share of the picture's side

  // One of the plan's three views: the picture, the marker and cone drawn over it, and the room
  // buttons (button k for room k, anchored at the room's place; child 1 of each is its gaze
  // progress image).
  struct PlanView {
    Ref<Object> objPlan;
    Ref<TextureImage> imgPlan;
    Ref<TextureImage> imgView;
    std::vector<Ref<Button>> listBtnRoom;
    template <class V> void Reflect(V& v) {
      v.Field("objPlan", objPlan);
      v.Field("imgPlan", imgPlan);
      v.Field("imgView", imgView);
      v.Field("listBtnRoom", listBtnRoom);
    }
  };

  template <class V> void Reflect(V& v) {
    v.Field("virtualTourManager", virtualTourManager);
    v.Field("planCorner", planCorner);
    v.Field("planFull", planFull);
    v.Field("planWorld", planWorld);
    v.Field("txtPlanNotice", txtPlanNotice);
    v.Field("heading", heading);
    v.Field("markerAt", markerAt);
    v.Handler("ButtonOpenPlan", &VirtualTourPlan::ButtonOpenPlan);
    v.Handler("ButtonClosePlan", &VirtualTourPlan::ButtonClosePlan);
    v.Handler("ButtonPlanRoom", &VirtualTourPlan::ButtonPlanRoom);
  }

  void OnCreate() override;
  void OnFrame() override;

  void ButtonOpenPlan();
  void ButtonClosePlan();
  // Walks to room `noRoom` when a move button of the current room leads there; else says there is
  // no way.
  void ButtonPlanRoom(int32_t noRoom);
  // Whether a move button of the current room leads to `noRoom`.
  bool CanWalkTo(int32_t noRoom) const;
  // The gaze progress image of room `noRoom` on the world plan.
  Object* WorldRoomProgress(int32_t noRoom) const;

  Ref<VirtualTourManager> virtualTourManager;
  PlanView planCorner;
  PlanView planFull;
  PlanView planWorld;
  Ref<Text> txtPlanNotice;
  // What the views show now: the view's plan direction, degrees clockwise from the plan's up, and
  // the current room's place (0 to 1 from the picture's bottom left).
  float heading = 0;
  Vec2 markerAt;

 private:
  const TourPlanSheet* CurrentSheet() const;
  // The camera's heading on the plan: the room's panorama-middle direction plus the camera's yaw.
  float ViewHeading(const TourPlanSheet& sheet) const;
  void Draw();
  void PlaceRooms(PlanView& view, const TourPlanSheet& sheet);
  void Show(const TourPlanSheet* sheet);

  std::shared_ptr<Texture> drawn_;  // the marker and cone now shown
  const TourPlanSheet* drawnSheet_ = nullptr;
  int32_t drawnRoom_ = -1;
};

}  // namespace orv

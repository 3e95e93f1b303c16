// A tour's floor plan: the picture (north up) and, per room in room order, where its panorama was
// taken on the picture and which way the panorama's middle looks there. Built-in tours author it;
// a package tour's is filled when its package loads and emptied when it is deleted. A tour whose
// sheet has no picture shows no plan.
#pragma once

#include <memory>
#include <vector>

#include "platform/scene.h"
#include "platform/tour_plan_rooms.h"

namespace orv {

class TourPlanSheet : public Component {
  ORV_COMPONENT(TourPlanSheet)

 public:
  struct PlanRoom {
    Vec2 planCentre;        // 0 to 1 across the picture from its bottom left
    float planHeading = 0;  // degrees clockwise from the picture's up
    template <class V> void Reflect(V& v) {
      v.Field("planCentre", planCentre);
      v.Field("planHeading", planHeading);
    }
  };
  template <class V> void Reflect(V& v) {
    v.Field("texPlan", texPlan);
    v.Field("listPlanRoom", listPlanRoom);
  }
  std::shared_ptr<Texture> texPlan;
  std::vector<PlanRoom> listPlanRoom;

  // A picture and a place for room `room`.
  bool Places(int32_t room) const { return texPlan && room >= 0 && size_t(room) < listPlanRoom.size(); }
  void Fill(std::shared_ptr<Texture> picture, const std::vector<PlanRoomPlace>& rooms) {
    texPlan = std::move(picture);
    listPlanRoom.clear();
    for (const PlanRoomPlace& r : rooms) listPlanRoom.push_back({r.centre, r.heading});
  }
  void Clear() {
    texPlan = nullptr;
    listPlanRoom.clear();
  }
};

}  // namespace orv

/*
 * Turns its object as a component's per-frame step; until a camera is set, the rotation stays
 * untouched.
 */
#include "tour/virtual_tour_menu_follow_camera.h"

namespace orv {

ORV_REGISTER_COMPONENT(VirtualTourMenuFollowCamera);

void VirtualTourMenuFollowCamera::OnFrame() {
  if (!targetTransMainCam) return;
  Transform& own = GetTransform();
  own.SetAngles({own.Angles().x, targetTransMainCam->Angles().y, 0});
}

}  // namespace orv

/*
 * Turns its own object once per frame, and does nothing while no node to follow is set.
 */
#include "tour/virtual_tour_menu_follow_camera.h"

namespace orv {

ORV_REGISTER_COMPONENT(VirtualTourMenuFollowCamera);

void VirtualTourMenuFollowCamera::OnFrame() {
  if (!targetTransMainCam) return;
  Transform& own = GetTransform();
  own.SetEulerAngles({own.EulerAngles().x, targetTransMainCam->EulerAngles().y, 0});
}

}  // namespace orv

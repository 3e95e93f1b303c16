#include "showunit/look_at_cam.h"

namespace orv {

ORV_REGISTER_COMPONENT(LookAtCam);

void LookAtCam::OnActivated() {
  auto cameras = EnabledCameras();
  targetTransMainCam = cameras.empty() ? nullptr : &cameras.front()->GetTransform();
}

// An object active from the scene's start never became active: it looks the camera up here.
void LookAtCam::OnFrame() {
  if (!targetTransMainCam) OnActivated();
  if (!targetTransMainCam) return;
  Vec3 look = targetTransMainCam->Angles();
  GetTransform().SetAngles({look.x, look.y, 0});
}

}  // namespace orv

/*
 * Overwrites the object's local position and rotation each frame while stereo is on, so poses
 * replace one another and never add up.
 */
#include "engine/xr/xr_head_pose.h"

#include "engine/services/app_context.h"
#include "platform/xr.h"

namespace orv {

void XrHeadPose::OnFrame() {
  const AppContext& context = CurrentContext();
  if (!context.XrStereoOn()) return;
  Pose eye = context.InstalledServices().xr->CentreEyeLocalPose();
  GetTransform().SetLocalPosition(eye.position);
  GetTransform().SetLocalRotation(eye.rotation);
}

}  // namespace orv

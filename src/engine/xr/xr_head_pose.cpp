#include "engine/xr/xr_head_pose.h"

#include "engine/services/services.h"
#include "platform/xr.h"

namespace orv {

void XrHeadPose::OnFrame() {
  XrDevices* xr = InstalledServices().xr;
  if (!xr || !xr->StereoEnabled()) return;
  Pose eye = xr->CentreEyeLocalPose();
  GetTransform().SetLocalPosition(eye.position);
  GetTransform().SetLocalRotation(eye.rotation);
}

}  // namespace orv

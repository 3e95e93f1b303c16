#include "tour/virtual_tour_input.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/xr.h"
#include "tour/virtual_tour_manager.h"

namespace orv {
namespace {

// Euler angles read back in [0, 360); pitch is wanted in (-180, 180].
float SignedAngle(float degrees) { return degrees >= 180 ? degrees - 360 : degrees; }

float Distance(Vec2 a, Vec2 b) {
  Vec2 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y);
}

}  // namespace

ORV_REGISTER_COMPONENT(VirtualTourInput);

void VirtualTourInput::OnCreate() {
  Transform& camera = myCamera->GetTransform();
  defaultrot = camera.LocalRotation();
  defaultpos = camera.LocalPosition();
}

void VirtualTourInput::OnFrame() {
  switch (virtualTourManager->VirtualTourMode) {
    case StatusMode::VirtualEyeMode:
      return;
    case StatusMode::GyroMode: {
      Pose eye = GetXr().CentreEyeLocalPose();
      Transform& camera = myCamera->GetTransform();
      camera.SetLocalPosition(eye.position);
      camera.SetLocalRotation(eye.rotation);
      return;
    }
    case StatusMode::TouchMode:
      if (TouchCount() == 1)
        Drag(GetTouch(0).deltaPosition);
      else if (TouchCount() == 2)
        Pinch();
      return;
  }
}

// Yaw on the parent and pitch on the camera, so the view never rolls. The pitch is summed from
// the signed angle before the step: reading it back after a step past 90 degrees would give the
// same orientation as a pitch below 90 with the yaw turned round.
void VirtualTourInput::Drag(Vec2 delta) {
  Transform& camera = myCamera->GetTransform();
  if (Transform* parent = camera.Parent())
    parent->SetLocalAngles(parent->LocalAngles() - Vec3{0, delta.x * SpeedTouch, 0});
  Vec3 euler = camera.LocalAngles();
  float pitch = std::clamp(SignedAngle(euler.x) + delta.y * SpeedTouch, -kPitchLimit, kPitchLimit);
  camera.SetLocalAngles({pitch, euler.y, 0});
}

void VirtualTourInput::Pinch() {
  Touch a = GetTouch(0), b = GetTouch(1);
  float before = Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
  float now = Distance(a.position, b.position);
  deltaMagnitude = (before - now) * SpeedZoom;
  myCamera->fieldOfView = std::clamp(myCamera->fieldOfView + deltaMagnitude, kMinFieldOfView, kMaxFieldOfView);
}

void VirtualTourInput::PanelInputTouch() {
  if (TouchCount() < 1) return;
  VirtualTourManager& manager = *virtualTourManager;
  if (manager.VirtualTourMode == StatusMode::GyroMode) {
    manager.VirtualTourMode = StatusMode::TouchMode;
    manager.CheckVirtualTourMode();
  } else if (manager.VirtualTourMode == StatusMode::VirtualEyeMode && !manager.corouGaze) {
    manager.ButtonMenuVirtualEye();
  }
}

}  // namespace orv

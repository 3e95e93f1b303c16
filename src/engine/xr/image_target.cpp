// The image target component (platform/ar.h); the run's registry of targets is in services/.
#include <optional>
#include <vector>

#include "engine/services/app_context.h"
#include "platform/ar.h"

namespace orv {

ImageTarget::~ImageTarget() {
  if (registry_) registry_->Remove(*this);
}

void ImageTarget::OnCreate() {
  registry_ = &CurrentContext().ImageTargets();
  registry_->Add(*this);
  std::optional<Pose> pose;
  if (registry_->Tracked(imageName, pose))
    ImageFound(pose);
  else
    ImageLost();
}

void ImageTarget::OnDestroy() {
  if (registry_) registry_->Remove(*this);
  registry_ = nullptr;
}

void ImageTarget::OnFrame() {
  if (hidePending_) ImageLost();
}

void ImageTarget::OnDeactivated() {
  if (hidePending_) ImageLost();
}

void ImageTarget::ImageFound(std::optional<Pose> pose) {
  tracked = true;
  hidePending_ = false;
  // Shown where it was lost, then moved: what its hooks place on it in world terms is placed
  // against the same node rotation that it was taken off, and then follows the image.
  Ref<ImageTarget> self(this);
  if (!GetObject().Active()) Show(true);
  if (!self) return;
  if (pose) {
    GetTransform().SetLocalPosition(pose->position);
    GetTransform().SetLocalRotation(pose->rotation);
  }
  Show(true);
}

void ImageTarget::ImageLost() {
  tracked = false;
  hidePending_ = false;
  Show(false);
}

void ImageTarget::TrackingStopped() {
  tracked = false;
  if (GetObject().ActiveInTree())
    hidePending_ = true;
  else
    ImageLost();
}

void ImageTarget::Show(bool shown) {
  Transform& node = GetTransform();
  std::vector<Ref<Object>> children;
  for (int i = 0; i < node.ChildCount(); ++i) children.emplace_back(node.GetChild(i).GetObject());
  // Children first when showing and last when hiding, so their hooks run in one batch with
  // the target's own. A hook may destroy the target.
  Ref<ImageTarget> self(this);
  if (!shown) GetObject().SetActive(false);
  for (auto& child : children)
    if (child) child->SetActive(shown);
  if (shown && self) GetObject().SetActive(true);
}

void ArCameraNotice::OnFrame() {
  if (notice) notice->SetActive(!GetAr().CameraRunning());
}

void ArCameraNotice::OnDeactivated() {
  if (notice) notice->SetActive(false);
}

ORV_REGISTER_COMPONENT(ImageTarget);
ORV_REGISTER_COMPONENT(ArCameraBackground);
ORV_REGISTER_COMPONENT(ArCameraNotice);

}  // namespace orv

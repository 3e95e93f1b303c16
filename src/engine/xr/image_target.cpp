#include "engine/xr/image_target.h"

#include <algorithm>

#include "engine/services/app_context.h"

namespace orv {

void ImageTargetRegistry::Add(ImageTarget& target) {
  if (std::find(targets_.begin(), targets_.end(), &target) == targets_.end()) targets_.push_back(&target);
}

void ImageTargetRegistry::Remove(ImageTarget& target) { std::erase(targets_, &target); }

bool ImageTargetRegistry::Tracked(std::string_view image, std::optional<Pose>& pose) const {
  auto it = tracked_.find(image);
  if (it == tracked_.end()) return false;
  pose = it->second;
  return true;
}

void ImageTargetRegistry::OnImageFound(std::string_view image, std::optional<Pose> pose) {
  auto& known = tracked_[std::string(image)];
  if (pose) known = pose;
  for (auto& t : TargetsOf(image))
    if (t) t->ImageFound(pose);
}

void ImageTargetRegistry::OnImageLost(std::string_view image) {
  auto it = tracked_.find(image);
  if (it != tracked_.end()) tracked_.erase(it);
  for (auto& t : TargetsOf(image))
    if (t) t->ImageLost();
}

std::vector<ReferenceImage> ImageTargetRegistry::ReferenceImages() const {
  std::vector<ReferenceImage> images;
  for (const ImageTarget* t : targets_) {
    if (!t->referenceImage) continue;
    bool known = std::any_of(images.begin(), images.end(), [&](auto& i) { return i.name == t->imageName; });
    if (!known) images.push_back({t->imageName, t->referenceImage, t->imageWidth});
  }
  return images;
}

void ImageTargetRegistry::OnTrackingStopped() {
  tracked_.clear();
  for (auto& t : All())
    if (t) t->TrackingStopped();
}

// Hooks run by a target may destroy other targets, so reports go to a watched copy.
std::vector<Ref<ImageTarget>> ImageTargetRegistry::TargetsOf(std::string_view image) const {
  std::vector<Ref<ImageTarget>> copy;
  for (ImageTarget* t : targets_)
    if (t->imageName == image) copy.emplace_back(t);
  return copy;
}

std::vector<Ref<ImageTarget>> ImageTargetRegistry::All() const { return {targets_.begin(), targets_.end()}; }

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

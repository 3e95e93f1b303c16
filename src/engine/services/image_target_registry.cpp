/*
 * Keeps two separate records: the registered targets, as plain pointers, and the images now
 * tracked, with their last given pose. A report changes the tracked images first and then calls
 * the targets, so a hook that asks Tracked() gets the new state. A target must be removed before
 * it is destroyed, since the list does not notice its end.
 */
#include "engine/services/image_target_registry.h"

#include <algorithm>

namespace orv {

void ImageTargetRegistry::Add(ImageTarget& target) {
  // A second Add of the same target changes nothing, so it hears a report once.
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
  // A report without a pose still marks the image as tracked but keeps an earlier pose; the
  // targets are handed the empty one.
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
    // Where targets share an image name, the first registered one that has a picture supplies both
    // picture and width.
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

}  // namespace orv

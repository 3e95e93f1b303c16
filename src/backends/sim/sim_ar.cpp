/*
 * Keeps the names of tracked images behind two switches, camera and tracker. Images can be found
 * only while both are on, and turning either one off empties the set. The set changes before the
 * listener is called.
 */
#include "backends/sim/sim_ar.h"

namespace orv {

Status SimAr::StartCamera() {
  if (!cameraAvailable_) return Status::Failure("the camera is not available");
  camera_ = true;
  return {};
}

void SimAr::StopCamera() {
  // Runs before the switch drops: once Tracking() is false, StopTracking() returns early, leaving
  // the names in the set and the listener untold.
  StopTracking();
  camera_ = false;
}

Status SimAr::StartTracker() {
  tracker_ = true;
  return {};
}

void SimAr::StopTracker() {
  StopTracking();
  tracker_ = false;
}

void SimAr::StopTracking() {
  if (!Tracking()) return;
  tracked_.clear();
  if (listener_) listener_->OnTrackingStopped();
}

Status SimAr::ImageFound(std::string_view imageName, std::optional<Pose> pose) {
  if (!Tracking())
    return Status::Failure("image '" + std::string(imageName) + "' cannot be found: camera or tracker off");
  tracked_.emplace(imageName);
  if (listener_) listener_->OnImageFound(imageName, pose);
  return {};
}

Status SimAr::ImageLost(std::string_view imageName) {
  auto it = tracked_.find(imageName);
  if (it == tracked_.end()) return Status::Failure("image '" + std::string(imageName) + "' is not tracked");
  tracked_.erase(it);
  if (listener_) listener_->OnImageLost(imageName);
  return {};
}

std::vector<std::string> SimAr::TrackedImages() const { return {tracked_.begin(), tracked_.end()}; }

}  // namespace orv

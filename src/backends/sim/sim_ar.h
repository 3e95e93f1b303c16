// The simulated AR kit: camera and tracker switches, and images that the script declares found
// (with or without a pose) and lost, by image name or by image target.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ar.h"

namespace orv {

class SimAr : public ArKit {
 public:
  Status StartCamera() override;
  void StopCamera() override;
  bool CameraRunning() const override { return camera_; }
  Status StartTracker() override;
  void StopTracker() override;
  bool TrackerRunning() const override { return tracker_; }
  void SetListener(ImageTrackingListener* listener) override { listener_ = listener; }

  // A device that refuses the camera (no permission, no camera).
  void SetCameraAvailable(bool available) { cameraAvailable_ = available; }

  // Fail while the camera or the tracker is off. Found again moves a tracked image.
  Status ImageFound(std::string_view imageName, std::optional<Pose> pose = {});
  Status ImageLost(std::string_view imageName);
  Status TargetFound(const ImageTarget& target, std::optional<Pose> pose = {}) {
    return ImageFound(target.imageName, pose);
  }
  Status TargetLost(const ImageTarget& target) { return ImageLost(target.imageName); }

  bool IsTracked(std::string_view imageName) const { return tracked_.contains(imageName); }
  std::vector<std::string> TrackedImages() const;

 private:
  bool Tracking() const { return camera_ && tracker_; }
  void StopTracking();

  ImageTrackingListener* listener_ = nullptr;
  bool cameraAvailable_ = true;
  bool camera_ = false;
  bool tracker_ = false;
  std::set<std::string, std::less<>> tracked_;
};

}  // namespace orv

// The AR kit on a real camera: frames from a webcam or a file (frame_source.h), the image
// tracker over them (image_tracker.h), and the reports to the scene's image targets. The
// targets' reference images and printed widths come from the scene (ImageTargets with a
// reference image); their features are computed once per image and kept while it lives.
// Poses are reported in the camera's frame: the AR rig keeps its camera at the origin of the
// targets' parent. The host calls Poll once per frame on the interface thread; detection runs
// there too or on the tracker's worker thread, as the options say.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/camera/camera_intrinsics.h"
#include "backends/camera/frame_source.h"
#include "backends/camera/image_tracker.h"
#include "platform/ar.h"

namespace orv {

struct CameraArOptions {
  std::string device;  // a V4L2 device; empty with no file: the first camera found
  std::string file;    // a video file or an image folder instead of a camera
  CameraSettings settings;
  bool loop = false;   // a file starts over at its end; otherwise its last frame stays
  DetectionMode detection = DetectionMode::kInline;
};

class CameraAr : public ArKit {
 public:
  explicit CameraAr(CameraArOptions options);
  ~CameraAr() override;

  Status StartCamera() override;
  void StopCamera() override;
  bool CameraRunning() const override { return source_ != nullptr; }
  Status StartTracker() override;
  void StopTracker() override;
  bool TrackerRunning() const override { return trackerOn_; }
  void SetListener(ImageTrackingListener* listener) override { listener_ = listener; }
  std::optional<CameraPicture> Picture() const override;
  std::string TrackingHint() const override { return hint_; }

  // Takes the frame due at `seconds` (a file plays at its own rate from the moment the camera
  // started), tracks it and reports found, moved and lost images. Problems met on the way
  // (a reference image that cannot be tracked, a camera that stopped) are added to `problems`
  // once each.
  void Poll(double seconds, std::vector<std::string>* problems);

  const std::string& SourceDescription() const { return description_; }
  std::vector<std::string> TrackedImages() const { return {reported_.begin(), reported_.end()}; }
  const ImageTracker& Tracker() const { return imageTracker_; }

 private:
  bool NextFrame(double seconds, cv::Mat& frame);
  void UpdateTargets(std::vector<std::string>* problems);
  void Report(const std::vector<TrackedTarget>& tracked);
  void Hint(const cv::Mat& gray, const std::vector<TrackedTarget>& tracked);
  void StopTracking();

  struct Known {
    std::weak_ptr<Texture> image;
    float width = 0;
    std::shared_ptr<const TargetModel> model;  // none: the image cannot be tracked
  };

  CameraArOptions options_;
  ImageTrackingListener* listener_ = nullptr;
  std::unique_ptr<FrameSource> source_;
  std::string description_;
  bool trackerOn_ = false;
  double started_ = -1;
  long framesRead_ = 0;
  bool ended_ = false, failureTold_ = false;
  CameraIntrinsics intrinsics_;
  cv::Mat undistortX_, undistortY_;  // for the frame size, when the lens has distortion
  std::shared_ptr<Texture> picture_;
  std::map<std::string, Known, std::less<>> known_;
  ImageTracker imageTracker_;
  std::vector<std::string> reported_;
  std::string hint_, nextHint_;  // shown, and the one that must hold a while to replace it
  int nextHintFrames_ = 0;
};

}  // namespace orv

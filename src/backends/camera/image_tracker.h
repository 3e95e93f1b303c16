// The image-target tracker: finds printed images in camera frames and follows them.
// - Detection (target_detector.h) runs for the targets that are not tracked, and again for a
//   tracked one when too few of its points are left. Either inline, in the frame that needs
//   it, or on a worker thread (detection_worker.h) on the newest frame while the interface
//   thread goes on tracking: the worker carries its findings forward by optical flow over the
//   frames that came since, and they are taken placed in the previous frame and tracked on from
//   there like any other, so that taking them costs the interface thread no more than tracking.
// - Tracking: corners inside the found quadrilateral, followed frame to frame by pyramidal
//   Lucas-Kanade optical flow (each frame's pyramid built once) and checked by the planar fit;
//   a fit whose reprojection error jumps counts as lost tracking and detection runs again.
// - Pose smoothing: small changes are damped, large ones followed at once.
// - A target missed for a few frames is kept at its last pose while most of it is still in
//   view, then reported lost; one that has mostly left the view is lost at once.
// Several targets are handled at once; the frame's features are computed once for all.
// Not here: targets that are not flat, tracking of the camera itself.
#pragma once

#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "backends/camera/camera_intrinsics.h"
#include "backends/camera/detection_worker.h"
#include "backends/camera/planar_fit.h"
#include "backends/camera/point_flow.h"
#include "backends/camera/target_detector.h"
#include "backends/camera/target_model.h"
#include "backends/camera/target_pose.h"

namespace orv {

struct TrackedTarget {
  std::string name;
  TargetPose pose;
  double frameShare = 0;  // of the frame's area, covered by the print
};

struct TrackerStats {
  bool detected = false;  // detection ran in this frame (inline) or was handed a frame (worker)
  bool handedOver = false;  // a detection's findings were taken in this frame
  int trackedPoints = 0;
};

enum class DetectionMode { kInline, kWorker };

class ImageTracker {
 public:
  explicit ImageTracker(DetectionMode mode = DetectionMode::kInline);
  ~ImageTracker();
  ImageTracker(const ImageTracker&) = delete;
  ImageTracker& operator=(const ImageTracker&) = delete;

  // Targets that stay keep their tracking state; the others are forgotten.
  void SetTargets(std::vector<std::shared_ptr<const TargetModel>> targets);
  void SetIntrinsics(const CameraIntrinsics& intrinsics);
  // Forgets what is tracked (the camera restarted).
  void Reset();

  // One grey frame; the targets tracked after it.
  const std::vector<TrackedTarget>& Process(const cv::Mat& gray);
  const TrackerStats& LastFrame() const { return stats_; }
  // With a worker: blocks until the detection it is running is done, so that the next frame
  // takes its findings (deterministic runs).
  void WaitForDetection();

 private:
  struct State;
  bool Track(State& s, const FlowFrame& from, const FlowFrame& to);
  std::vector<std::shared_ptr<const TargetModel>> Models() const;
  std::vector<DetectionRequest> Wanted(const std::vector<char>& tracked) const;
  void HandOver(const DetectionResult& result, std::vector<char>& tracking);
  void Adopt(State& s, const PlanarFit& fit);
  void Smooth(State& s, const TargetPose& measured);
  double ShareInView(const State& s) const;
  double FrameShare(const State& s) const;

  DetectionMode mode_;
  std::vector<std::unique_ptr<State>> states_;
  CameraIntrinsics intrinsics_;
  cv::Matx33d cameraMatrix_ = cv::Matx33d::eye();
  cv::Size frameSize_;
  long frameNumber_ = 0;
  FlowFrame previous_;
  std::unique_ptr<TargetDetector> detector_;  // inline mode
  std::unique_ptr<DetectionWorker> worker_;   // worker mode
  std::vector<TrackedTarget> tracked_;
  TrackerStats stats_;
};

}  // namespace orv

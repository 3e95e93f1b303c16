// The image-target tracker: finds printed images in camera frames and follows them.
// - Detection: ORB features of the frame looked up in one LSH index of every target's features
//   (ratio test), then per target a RANSAC homography with shape checks (a convex quadrilateral
//   of sensible size), the pose by planar PnP, and a refinement by optical flow against the
//   reference warped into the view.
// - Tracking: corners inside the found quadrilateral, followed frame to frame by pyramidal
//   Lucas-Kanade optical flow and checked by a RANSAC homography; detection runs again when a
//   target is not tracked or too few of its points are left.
// - Pose smoothing: small changes are damped, large ones followed at once.
// - A target missed for a few frames is kept at its last pose, then reported lost.
// Several targets are handled at once; the frame's features are computed once for all.
// Not here: lens distortion, targets that are not flat, tracking of the camera itself.
#pragma once

#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <string>
#include <vector>

#include "backends/camera/camera_intrinsics.h"
#include "backends/camera/target_model.h"
#include "backends/camera/target_pose.h"

namespace orv {

struct TrackedTarget {
  std::string name;
  TargetPose pose;
};

struct TrackerStats {
  bool detected = false;  // the frame's features were computed for detection
  int trackedPoints = 0;
};

class ImageTracker {
 public:
  ImageTracker();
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

 private:
  struct State;
  struct Matches {
    std::vector<cv::Point2f> place, pixels;  // target coordinates and the frame feature matched there
  };
  bool Track(State& s, const cv::Mat& gray);
  void MatchFrame(const cv::Mat& gray);
  bool Detect(State& s, const cv::Mat& gray, const Matches& matches);
  bool Locate(State& s, const std::vector<cv::Point2f>& place, const std::vector<cv::Point2f>& pixels);
  void Smooth(State& s, const TargetPose& measured);

  std::vector<std::unique_ptr<State>> states_;
  CameraIntrinsics intrinsics_;
  cv::Mat cameraMatrix_;
  cv::Ptr<cv::Feature2D> orb_;
  cv::Ptr<cv::DescriptorMatcher> matcher_;
  cv::Mat previous_;
  cv::Size frameSize_;
  std::vector<cv::KeyPoint> frameKeypoints_;
  cv::Mat frameDescriptors_;
  std::vector<Matches> matches_;  // this frame's, per target
  std::vector<TrackedTarget> tracked_;
  TrackerStats stats_;
};

}  // namespace orv

// Finding printed images in one frame from nothing: ORB features of the frame looked up once in
// one LSH index of every target's features, several neighbours each, with the ratio test among
// the neighbours on the same target only (look-alike prints do not hide each other's matches),
// then per wanted target the planar fit and a refinement by optical flow against the reference
// warped into the view. A quarter of the frame, enlarged, is searched as well, in turn, for prints
// too small for the features of the frame itself. Used from one thread at a time.
#pragma once

#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <vector>

#include "backends/camera/planar_fit.h"
#include "backends/camera/target_model.h"

namespace orv {

struct DetectionRequest {
  std::shared_ptr<const TargetModel> model;
  bool hasGuess = false;  // the target is tracked: its last fit steers the pose
  PlanarFit guess;
};

struct Detection {
  std::shared_ptr<const TargetModel> model;
  PlanarFit fit;  // in the detected frame
};

class TargetDetector {
 public:
  TargetDetector();
  ~TargetDetector();
  TargetDetector(const TargetDetector&) = delete;
  TargetDetector& operator=(const TargetDetector&) = delete;

  void SetCamera(const cv::Matx33d& cameraMatrix) { cameraMatrix_ = cameraMatrix; }
  // The index is built again only when the set changes.
  void SetTargets(const std::vector<std::shared_ptr<const TargetModel>>& targets);
  // The targets found in `gray` among those asked for (which must be in the set).
  std::vector<Detection> Detect(const cv::Mat& gray, const std::vector<DetectionRequest>& wanted);

 private:
  void CloseLook(const cv::Mat& gray, std::vector<cv::KeyPoint>& keypoints, cv::Mat& descriptors);
  // False when the view does not look like the reference there (a look-alike print).
  bool Refine(const TargetModel& model, const cv::Mat& gray, const PlanarFit* guess, PlanarFit& fit) const;

  cv::Matx33d cameraMatrix_ = cv::Matx33d::eye();
  cv::Ptr<cv::Feature2D> orb_, closeOrb_;
  int nextTile_ = 0;
  std::vector<std::shared_ptr<const TargetModel>> targets_;
  cv::Ptr<cv::DescriptorMatcher> matcher_;
};

}  // namespace orv

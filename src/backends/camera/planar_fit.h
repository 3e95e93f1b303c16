// A flat target's place in a frame from matched points: a RANSAC homography from the target
// plane to the frame, checked for a sensible shape (a convex quadrilateral of sensible size),
// then the pose by planar PnP over its inliers, checked by its reprojection error. Shared by
// detection and tracking.
#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "backends/camera/target_model.h"

namespace orv {

struct PlanarFit {
  cv::Matx33d homography;                  // target plane (metres) to frame pixels
  std::vector<cv::Point2f> pixels, place;  // the inliers: in the frame, and in target coordinates
  cv::Vec3d rvec, tvec;
  double reprojection = 0;  // pixels, root mean square over the inliers
};

// `guess`, when given, holds the last pose: a flat target has two poses that fit nearly as well
// when seen face on, and starting from the last one keeps the pose from flipping between them.
bool FitPlanarTarget(const TargetModel& model, const std::vector<cv::Point2f>& place,
                     const std::vector<cv::Point2f>& pixels, const cv::Matx33d& cameraMatrix, cv::Size frame,
                     const PlanarFit* guess, PlanarFit* out);

}  // namespace orv

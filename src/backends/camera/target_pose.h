// A tracked image's pose and its conversions: between rotation matrices and the scene's
// quaternions, and from OpenCV's camera frame (x right, y down, z forward; the image's plane
// with y down the picture) to the scene's (left-handed: x right, y up, z forward), where an image
// target's y axis stands out of the print towards the viewer and its z axis points to the top
// edge of the picture, so that a model placed on the target stands on the print.
#pragma once

#include <opencv2/core.hpp>

#include "platform/pose.h"

namespace orv {

// Target coordinates to OpenCV camera coordinates, metres.
struct TargetPose {
  cv::Matx33d rotation = cv::Matx33d::eye();
  cv::Vec3d translation;
};

Quat QuatFromMatrix(const cv::Matx33d& m);
cv::Matx33d MatrixFromQuat(Quat q);

// The pose of the image target node in a camera-aligned scene frame.
Pose ScenePose(const TargetPose& pose);

}  // namespace orv

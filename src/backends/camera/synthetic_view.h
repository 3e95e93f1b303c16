// Camera pictures made from target images under known poses: textured target and background
// pictures from a seed, and a frame that warps targets onto a background with the camera's
// intrinsics, then adds lighting change, blur and sensor noise. Deterministic for a seed.
#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "backends/camera/camera_intrinsics.h"
#include "backends/camera/target_pose.h"

namespace orv {

// A printable picture with shapes, lines and text in many colours (BGR).
cv::Mat MakeTargetPicture(int seed, cv::Size size = {640, 480});
// A cluttered picture unlike any target: soft blobs and fine grain (BGR).
cv::Mat MakeBackgroundPicture(int seed, cv::Size size);

// The target facing the camera at `distance` metres, turned about its own axes (degrees, in the
// order roll about the view axis, then tilt about x, then about y) and moved by `offset` metres
// across the view (x right, y down).
TargetPose PoseFacingCamera(double distance, double tiltX = 0, double tiltY = 0, double roll = 0,
                            cv::Vec2d offset = {});

struct PlacedTarget {
  cv::Mat picture;     // BGR
  float width = 0.2f;  // metres
  TargetPose pose;
};

struct ViewEffects {
  double gain = 1, offset = 0;  // lighting: each value times gain plus offset
  double blur = 0;              // Gaussian sigma in pixels
  double noise = 0;             // Gaussian sigma in grey levels
};

cv::Mat RenderView(const cv::Mat& background, const std::vector<PlacedTarget>& targets,
                   const CameraIntrinsics& intrinsics, const ViewEffects& effects, cv::RNG& rng);

}  // namespace orv

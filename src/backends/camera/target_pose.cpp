#include "backends/camera/target_pose.h"

#include <cmath>

namespace orv {
namespace {

// The scene's y axis points up where OpenCV's points down.
const cv::Matx33d kFlipY(1, 0, 0, 0, -1, 0, 0, 0, 1);
// The scene target's axes (x right, y out of the print, z to the top edge) in OpenCV target
// coordinates (x right, y down, z into the print), one per column.
const cv::Matx33d kTargetAxes(1, 0, 0, 0, 0, -1, 0, -1, 0);

}  // namespace

Quat QuatFromMatrix(const cv::Matx33d& m) {
  double trace = m(0, 0) + m(1, 1) + m(2, 2);
  double x, y, z, w;
  if (trace > 0) {
    double s = std::sqrt(trace + 1) * 2;
    w = s / 4;
    x = (m(2, 1) - m(1, 2)) / s;
    y = (m(0, 2) - m(2, 0)) / s;
    z = (m(1, 0) - m(0, 1)) / s;
  } else if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2)) {
    double s = std::sqrt(1 + m(0, 0) - m(1, 1) - m(2, 2)) * 2;
    w = (m(2, 1) - m(1, 2)) / s;
    x = s / 4;
    y = (m(0, 1) + m(1, 0)) / s;
    z = (m(0, 2) + m(2, 0)) / s;
  } else if (m(1, 1) > m(2, 2)) {
    double s = std::sqrt(1 + m(1, 1) - m(0, 0) - m(2, 2)) * 2;
    w = (m(0, 2) - m(2, 0)) / s;
    x = (m(0, 1) + m(1, 0)) / s;
    y = s / 4;
    z = (m(1, 2) + m(2, 1)) / s;
  } else {
    double s = std::sqrt(1 + m(2, 2) - m(0, 0) - m(1, 1)) * 2;
    w = (m(1, 0) - m(0, 1)) / s;
    x = (m(0, 2) + m(2, 0)) / s;
    y = (m(1, 2) + m(2, 1)) / s;
    z = s / 4;
  }
  double n = std::sqrt(x * x + y * y + z * z + w * w);
  return {float(x / n), float(y / n), float(z / n), float(w / n)};
}

cv::Matx33d MatrixFromQuat(Quat q) {
  double x = q.x, y = q.y, z = q.z, w = q.w;
  return {1 - 2 * (y * y + z * z), 2 * (x * y - z * w),     2 * (x * z + y * w),
          2 * (x * y + z * w),     1 - 2 * (x * x + z * z), 2 * (y * z - x * w),
          2 * (x * z - y * w),     2 * (y * z + x * w),     1 - 2 * (x * x + y * y)};
}

Pose ScenePose(const TargetPose& pose) {
  cv::Vec3d t = kFlipY * pose.translation;
  return {.position = {float(t[0]), float(t[1]), float(t[2])},
          .rotation = QuatFromMatrix(kFlipY * pose.rotation * kTargetAxes)};
}

}  // namespace orv

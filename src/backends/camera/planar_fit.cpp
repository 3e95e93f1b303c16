/*
 * Finds the pose of a flat print from pairs of places on it and pixels in the frame. A homography
 * sorts out wrong pairs and shows where the print's corners fall, and a cheap test of that
 * quadrilateral comes before the costlier pose solving. The pose is kept only if it lies in front
 * of the camera and reprojects closely.
 */
#include "backends/camera/planar_fit.h"

#include <algorithm>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

namespace orv {
namespace {

constexpr int kMinInliers = 10;
constexpr double kRansacPixels = 3;
constexpr double kMaxReprojection = 2.5;  // pixels
constexpr double kMinAreaShare = 0.004;   // of the frame, for the image's quadrilateral
constexpr double kMaxSideRatio = 8;       // between opposite sides: flatter than that is a wrong fit

double Side(cv::Point2f a, cv::Point2f b) { return std::hypot(double(a.x - b.x), double(a.y - b.y)); }

bool PlausibleQuad(const std::vector<cv::Point2f>& quad, cv::Size frame) {
  if (!cv::isContourConvex(quad)) return false;
  double area = std::abs(cv::contourArea(quad)), frameArea = double(frame.area());
  // In a 640 x 480 frame the print must cover at least about 1229 pixels. The upper limit is above
  // one frame because a close print reaches past the edges.
  if (area < kMinAreaShare * frameArea || area > 16 * frameArea) return false;
  for (int i = 0; i < 2; ++i) {
    // Compares opposite sides: 0-1 with 2-3, then 1-2 with 3-0.
    double a = Side(quad[size_t(i)], quad[size_t(i + 1)]), b = Side(quad[size_t(i + 2)], quad[size_t((i + 3) % 4)]);
    if (std::min(a, b) < 4 || std::max(a, b) > kMaxSideRatio * std::min(a, b)) return false;
  }
  return true;
}

}  // namespace

// `place` and `pixels` are paired by index. `out` is written only on success, so a caller's
// earlier fit survives a failed one.
bool FitPlanarTarget(const TargetModel& model, const std::vector<cv::Point2f>& place,
                     const std::vector<cv::Point2f>& pixels, const cv::Matx33d& cameraMatrix, cv::Size frame,
                     const PlanarFit* guess, PlanarFit* out) {
  if (place.size() < size_t(kMinInliers)) return false;
  std::vector<uchar> inlier;
  // From nothing most matches may be wrong, and the sampler that tests hypotheses early is far
  // cheaper; a target already placed has few outliers, where plain RANSAC stops at once.
  int method = guess ? cv::RANSAC : cv::USAC_DEFAULT;
  // Maps places to pixels, so the inlier threshold is in pixels.
  cv::Mat h = cv::findHomography(place, pixels, method, kRansacPixels, inlier, 2000, 0.995);
  if (h.empty()) return false;
  PlanarFit fit;
  std::vector<cv::Point3f> object;
  for (size_t i = 0; i < inlier.size(); ++i)
    if (inlier[i]) {
      object.emplace_back(place[i].x, place[i].y, 0.f);
      fit.pixels.push_back(pixels[i]);
      fit.place.push_back(place[i]);
    }
  // Counted again, since enough pairs at the start may leave too few once the outliers are gone.
  if (object.size() < size_t(kMinInliers)) return false;
  fit.homography = cv::Matx33d(h);
  std::vector<cv::Point2f> quad, corners;
  for (const cv::Point3f& c : model.Corners()) corners.emplace_back(c.x, c.y);
  cv::perspectiveTransform(corners, quad, cv::Matx33f(fit.homography));
  if (!PlausibleQuad(quad, frame)) return false;

  cv::Mat k(cameraMatrix);
  if (guess) {
    fit.rvec = guess->rvec;
    fit.tvec = guess->tvec;
    // Refines from the guess, copied first because the solver overwrites its vectors.
    if (!cv::solvePnP(object, fit.pixels, k, cv::noArray(), fit.rvec, fit.tvec, true, cv::SOLVEPNP_ITERATIVE))
      return false;
  } else {
    // This solver needs coplanar points, which the zero z above provides; its result is then
    // refined over all inliers.
    if (!cv::solvePnP(object, fit.pixels, k, cv::noArray(), fit.rvec, fit.tvec, false, cv::SOLVEPNP_IPPE)) return false;
    cv::solvePnPRefineLM(object, fit.pixels, k, cv::noArray(), fit.rvec, fit.tvec);
  }
  if (!(fit.tvec[2] > 0)) return false;
  std::vector<cv::Point2f> reprojected;
  cv::projectPoints(object, fit.rvec, fit.tvec, k, cv::noArray(), reprojected);
  double sum = 0;
  for (size_t i = 0; i < reprojected.size(); ++i) {
    cv::Point2f d = reprojected[i] - fit.pixels[i];
    sum += double(d.dot(d));
  }
  // Root mean square over the inliers: half of them off by 1 pixel and half by 3 give sqrt(5),
  // about 2.24, which passes the limit of 2.5.
  fit.reprojection = std::sqrt(sum / double(reprojected.size()));
  if (fit.reprojection > kMaxReprojection) return false;
  *out = std::move(fit);
  return true;
}

}  // namespace orv

/*
 * Builds test images whose true pose is known: seeded pictures are drawn first, a pose is composed
 * from angles and a distance, and RenderView projects each picture through the pinhole model onto
 * a background. Random values come from a cv::RNG, local to the picture makers but passed in by
 * the caller of RenderView, where it advances only when noise is asked for. The number and order
 * of draws are therefore part of the result: adding or moving one changes what a seed produces.
 */
#include "backends/camera/synthetic_view.h"

#include <cmath>
#include <numbers>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

namespace orv {
namespace {

// A braced list is evaluated left to right, which fixes the order of the three draws.
cv::Scalar RandomColour(cv::RNG& rng) { return {double(rng.uniform(0, 256)), double(rng.uniform(0, 256)), double(rng.uniform(0, 256))}; }

cv::Matx33d Rotation(cv::Vec3d axis, double degrees) {
  cv::Matx33d r;
  // Rodrigues reads the vector's length as the angle in radians, so the axis must have unit
  // length: 90 degrees gives a vector 1.571 long.
  cv::Rodrigues(axis * (degrees * std::numbers::pi / 180), r);
  return r;
}

}  // namespace

cv::Mat MakeTargetPicture(int seed, cv::Size size) {
  cv::RNG rng(uint64_t(seed) * 7919 + 17);
  cv::Mat picture(size, CV_8UC3);
  cv::Scalar a = RandomColour(rng), b = RandomColour(rng);
  for (int y = 0; y < size.height; ++y) {
    double t = double(y) / size.height;
    picture.row(y).setTo(a * (1 - t) + b * t);
  }
  int scale = std::max(size.width, size.height);
  for (int i = 0; i < 60; ++i) {
    cv::Point p(rng.uniform(0, size.width), rng.uniform(0, size.height));
    // Drawn in each pass although only the line uses it, so dropping it for the other shapes would
    // alter the pictures.
    cv::Point q(rng.uniform(0, size.width), rng.uniform(0, size.height));
    // Sizes follow the longer side: at 640 x 480, r runs from 10 to 63, as the upper bound is
    // exclusive.
    int r = rng.uniform(scale / 60, scale / 10);
    switch (rng.uniform(0, 4)) {
      case 0: cv::rectangle(picture, p, p + cv::Point(r, r * 2 / 3), RandomColour(rng), cv::FILLED); break;
      case 1: cv::circle(picture, p, r / 2, RandomColour(rng), cv::FILLED, cv::LINE_AA); break;
      case 2: cv::line(picture, p, q, RandomColour(rng), rng.uniform(2, 8), cv::LINE_AA); break;
      default: {
        std::vector<cv::Point> tri = {p, p + cv::Point(r, 0), p + cv::Point(r / 3, r)};
        cv::fillConvexPoly(picture, tri, RandomColour(rng), cv::LINE_AA);
      }
    }
  }
  for (int i = 0; i < 12; ++i) {
    std::string word;
    for (int k = rng.uniform(3, 8); k > 0; --k) word += char('A' + rng.uniform(0, 26));
    cv::putText(picture, word, {rng.uniform(0, size.width * 3 / 4), rng.uniform(scale / 30, size.height)},
                cv::FONT_HERSHEY_DUPLEX, double(scale) / rng.uniform(400, 900), RandomColour(rng), 2, cv::LINE_AA);
  }
  // Drawn last so that the dark frame covers shapes and text reaching the edge; 6 pixels thick at
  // 640 wide.
  cv::rectangle(picture, {0, 0}, {size.width - 1, size.height - 1}, {20, 20, 20}, std::max(2, scale / 100));
  return picture;
}

cv::Mat MakeBackgroundPicture(int seed, cv::Size size) {
  cv::RNG rng(uint64_t(seed) * 104729 + 3);
  // One random cell per 24 pixels, enlarged below into soft blobs: 640 x 480 starts from 26 x 20
  // cells. The minimum of 2 keeps tiny sizes from giving an empty grid.
  cv::Mat small(std::max(2, size.height / 24), std::max(2, size.width / 24), CV_8UC3);
  rng.fill(small, cv::RNG::UNIFORM, cv::Scalar::all(40), cv::Scalar::all(220));
  cv::Mat picture;
  cv::resize(small, picture, size, 0, 0, cv::INTER_CUBIC);
  cv::Mat grain(size, CV_8UC3);
  rng.fill(grain, cv::RNG::NORMAL, cv::Scalar::all(0), cv::Scalar::all(6));
  // The blur comes before the grain is added, otherwise it would smooth the grain away too.
  cv::GaussianBlur(picture, picture, {0, 0}, 6);
  return picture + grain;
}

TargetPose PoseFacingCamera(double distance, double tiltX, double tiltY, double roll, cv::Vec2d offset) {
  // The product applies from right to left, roll first. The translation is added after the
  // rotation, so the target turns about its own centre and the tilts do not shift it.
  return {.rotation = Rotation({0, 1, 0}, tiltY) * Rotation({1, 0, 0}, tiltX) * Rotation({0, 0, 1}, roll),
          .translation = {offset[0], offset[1], distance}};
}

cv::Mat RenderView(const cv::Mat& background, const std::vector<PlacedTarget>& targets,
                   const CameraIntrinsics& c, const ViewEffects& effects, cv::RNG& rng) {
  cv::Mat frame;
  cv::resize(background, frame, {c.width, c.height}, 0, 0, cv::INTER_AREA);
  cv::Matx33d k(c.fx, 0, c.cx, 0, c.fy, c.cy, 0, 0, 1);
  // Targets are painted in list order without a depth test, so a later one covers an earlier one
  // even if it is farther away.
  for (const PlacedTarget& t : targets) {
    const cv::Mat& picture = t.picture;
    double metresPerPixel = t.width / picture.cols;
    // Picture pixels to target metres (centred), then [r1 r2 t] onto the plane z = 0.
    cv::Matx33d toPlace(metresPerPixel, 0, -picture.cols * metresPerPixel / 2, 0, metresPerPixel,
                        -picture.rows * metresPerPixel / 2, 0, 0, 1);
    const cv::Matx33d& r = t.pose.rotation;
    cv::Matx33d plane(r(0, 0), r(0, 1), t.pose.translation[0], r(1, 0), r(1, 1), t.pose.translation[1], r(2, 0),
                      r(2, 1), t.pose.translation[2]);
    // Read from right to left: picture pixel, metres on the target, camera space, frame pixel. A
    // 640 pixel picture 0.2 m wide puts column 0 at -0.1 m; facing the camera at 0.5 m with fx
    // 600, that lands 120 pixels left of cx.
    cv::Matx33d h = k * plane * toPlace;
    cv::Mat warped, mask;
    cv::warpPerspective(picture, warped, cv::Mat(h), frame.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT);
    cv::warpPerspective(cv::Mat(picture.size(), CV_8U, cv::Scalar(255)), mask, cv::Mat(h), frame.size(),
                        cv::INTER_LINEAR, cv::BORDER_CONSTANT);
    // The warped mask tells the picture from the black fill around it, which dark picture content
    // could not. Interpolated edge pixels count from about half coverage.
    warped.copyTo(frame, mask > 127);
  }
  frame.convertTo(frame, CV_8UC3, effects.gain, effects.offset);
  if (effects.blur > 0) cv::GaussianBlur(frame, frame, {0, 0}, effects.blur);
  if (effects.noise > 0) {
    // Signed 16-bit values keep the negative half of the noise and sums beyond 255; the conversion
    // back clamps, so 250 + 10 becomes 255 and 3 - 10 becomes 0.
    cv::Mat noise(frame.size(), CV_16SC3);
    rng.fill(noise, cv::RNG::NORMAL, cv::Scalar::all(0), cv::Scalar::all(effects.noise));
    cv::Mat wide;
    frame.convertTo(wide, CV_16SC3);
    wide += noise;
    wide.convertTo(frame, CV_8UC3);
  }
  return frame;
}

}  // namespace orv

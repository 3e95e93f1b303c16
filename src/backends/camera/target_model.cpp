/*
 * Turns an RGBA picture into a reference model: grey image, size in metres, and ORB descriptors
 * with the place of each on the print. Make checks its input, shrinks large pictures, takes
 * features face on and then from two squeezed copies, and writes out only on success. Place and
 * Pixel convert between reference pixels and metres by the same scale, so they undo each other.
 */
#include "backends/camera/target_model.h"

#include <algorithm>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

namespace orv {
namespace {

constexpr int kMinimumSide = 32;
constexpr int kMinimumKeypoints = 40;
constexpr int kReferenceFeatures = 1500;
// Down to a seventh of the reference size, so that a print far away or small in the view still
// meets features of its own scale.
constexpr int kReferenceLevels = 12;
constexpr int kTiltedFeatures = 600;
constexpr float kSqueeze = 0.5f;  // cos 60 degrees

}  // namespace

bool TargetModel::Make(std::string name, const uint8_t* rgba, int pixelsWide, int pixelsHigh, float widthMetres,
                       TargetModel* out, std::string* error) {
  if (pixelsWide < kMinimumSide || pixelsHigh < kMinimumSide) {
    *error = "image '" + name + "': the reference image is smaller than 32 pixels";
    return false;
  }
  if (!(widthMetres > 0)) {
    *error = "image '" + name + "': the printed width is not above 0";
    return false;
  }
  // Wraps the caller's pixels without copying; the cast is harmless because the conversion to grey
  // only reads them.
  cv::Mat view(pixelsHigh, pixelsWide, CV_8UC4, const_cast<uint8_t*>(rgba));
  cv::Mat gray;
  cv::cvtColor(view, gray, cv::COLOR_RGBA2GRAY);
  float scale = std::min(1.f, float(kReferenceSide) / float(std::max(pixelsWide, pixelsHigh)));
  // Only ever shrinks: 1280 by 960 gives scale 0.5 and 640 by 480, while a smaller picture keeps
  // its size.
  if (scale < 1) cv::resize(gray, gray, cv::Size(), scale, scale, cv::INTER_AREA);

  TargetModel m;
  m.name = std::move(name);
  m.width = widthMetres;
  // Taken from the resized picture, so that rounding in the resize cannot make height disagree
  // with what Place computes.
  m.height = widthMetres * float(gray.rows) / float(gray.cols);
  m.gray = gray;
  auto orb = cv::ORB::create(kReferenceFeatures, 1.2f, kReferenceLevels, 15, 0, 2, cv::ORB::HARRIS_SCORE, 31, 12);
  orb->detectAndCompute(m.gray, cv::noArray(), m.keypoints, m.descriptors);
  if (int(m.keypoints.size()) < kMinimumKeypoints) {
    *error = "image '" + m.name + "': the reference image has too little texture to track (" +
             std::to_string(m.keypoints.size()) + " features)";
    return false;
  }
  m.keypointPlace.reserve(m.keypoints.size());
  for (const cv::KeyPoint& k : m.keypoints) m.keypointPlace.push_back(m.Place(k.pt));
  // Features of the picture as seen steeply, tilted about either axis: ORB's patches do not
  // stretch, so a print tilted 60 degrees matches these rather than the face-on ones.
  auto tilted = cv::ORB::create(kTiltedFeatures, 1.2f, kReferenceLevels, 15, 0, 2, cv::ORB::HARRIS_SCORE, 31, 12);
  for (cv::Size2f squeeze : {cv::Size2f(kSqueeze, 1), cv::Size2f(1, kSqueeze)}) {
    cv::Mat view;
    cv::resize(m.gray, view, cv::Size(), squeeze.width, squeeze.height, cv::INTER_AREA);
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    tilted->detectAndCompute(view, cv::noArray(), keypoints, descriptors);
    // Skipping here adds neither places nor rows, which keeps row i of descriptors matched to
    // keypointPlace[i].
    if (descriptors.empty()) continue;
    // Dividing by the squeeze returns to reference pixels: x = 100 in the half-width view is x =
    // 200. These features get no entry in keypoints, which stays shorter than keypointPlace.
    for (const cv::KeyPoint& k : keypoints)
      m.keypointPlace.push_back(m.Place({k.pt.x / squeeze.width, k.pt.y / squeeze.height}));
    m.descriptors.push_back(descriptors);
  }
  *out = std::move(m);
  return true;
}

// For a 640 by 480 reference 0.2 m wide, pixel (0, 0) becomes (-0.1, -0.075, 0).
cv::Point3f TargetModel::Place(cv::Point2f p) const {
  float metresPerPixel = width / float(gray.cols);
  return {(p.x - float(gray.cols) / 2) * metresPerPixel, (p.y - float(gray.rows) / 2) * metresPerPixel, 0};
}

cv::Point2f TargetModel::Pixel(cv::Point2f place) const {
  float pixelsPerMetre = float(gray.cols) / width;
  return {place.x * pixelsPerMetre + float(gray.cols) / 2, place.y * pixelsPerMetre + float(gray.rows) / 2};
}

std::vector<cv::Point3f> TargetModel::Corners() const {
  float w = width / 2, h = height / 2;
  return {{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}};
}

}  // namespace orv

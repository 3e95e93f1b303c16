#include "backends/camera/target_detector.h"

#include <algorithm>
#include <opencv2/flann.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

namespace orv {
namespace {

constexpr int kFrameFeatures = 1500;
constexpr float kRatio = 0.8f;  // Lowe's test: best match clearly better than the second
constexpr int kNeighbours = 4;  // per frame feature, over all targets
constexpr int kMinMatches = 15;
constexpr int kMinInliers = 15;
constexpr int kTrackCorners = 160;
constexpr double kMinLikeness = 0.6;  // the right print scores above 0.9, a look-alike near 0.25
constexpr float kCloseLookScale = 2.0f;
constexpr int kCloseLookFeatures = 500;

}  // namespace

TargetDetector::TargetDetector()
    : orb_(cv::ORB::create(kFrameFeatures, 1.2f, 8, 15, 0, 2, cv::ORB::HARRIS_SCORE, 31, 12)),
      closeOrb_(cv::ORB::create(kCloseLookFeatures, 1.2f, 3, 15, 0, 2, cv::ORB::HARRIS_SCORE, 31, 12)),
      matcher_(cv::makePtr<cv::FlannBasedMatcher>(cv::makePtr<cv::flann::LshIndexParams>(6, 12, 1))) {}
TargetDetector::~TargetDetector() = default;

void TargetDetector::SetTargets(const std::vector<std::shared_ptr<const TargetModel>>& targets) {
  if (targets == targets_) return;
  targets_ = targets;
  matcher_->clear();
  std::vector<cv::Mat> descriptors;
  for (auto& t : targets_) descriptors.push_back(t->descriptors);
  if (!descriptors.empty()) {
    matcher_->add(descriptors);
    matcher_->train();
  }
}

std::vector<Detection> TargetDetector::Detect(const cv::Mat& gray, const std::vector<DetectionRequest>& wanted) {
  std::vector<Detection> found;
  if (wanted.empty() || targets_.empty()) return found;
  std::vector<cv::KeyPoint> keypoints;
  cv::Mat descriptors;
  orb_->detectAndCompute(gray, cv::noArray(), keypoints, descriptors);
  CloseLook(gray, keypoints, descriptors);
  if (descriptors.rows < kMinMatches) return found;
  std::vector<std::vector<cv::DMatch>> knn;
  matcher_->knnMatch(descriptors, knn, kNeighbours);
  // Per target: its best neighbour against its second, or, when the list holds no second on the
  // same target, against the farthest neighbour listed (the second is at least that far).
  std::vector<std::vector<cv::Point2f>> place(targets_.size()), pixels(targets_.size());
  for (const auto& m : knn) {
    if (m.size() < 2) continue;
    for (size_t j = 0; j < m.size(); ++j) {
      int target = m[j].imgIdx;
      bool first = std::none_of(m.begin(), m.begin() + long(j), [&](auto& e) { return e.imgIdx == target; });
      if (!first) continue;
      auto second = std::find_if(m.begin() + long(j) + 1, m.end(), [&](auto& e) { return e.imgIdx == target; });
      if (second == m.end() && j + 1 == m.size()) continue;  // nothing farther to weigh it against
      float against = second != m.end() ? second->distance : m.back().distance;
      if (!(m[j].distance < kRatio * against)) continue;
      const cv::Point3f& p = targets_[size_t(target)]->keypointPlace[size_t(m[j].trainIdx)];
      place[size_t(target)].emplace_back(p.x, p.y);
      pixels[size_t(target)].push_back(keypoints[size_t(m[j].queryIdx)].pt);
    }
  }
  for (const DetectionRequest& request : wanted) {
    const TargetModel& model = *request.model;
    size_t t = size_t(std::find(targets_.begin(), targets_.end(), request.model) - targets_.begin());
    if (t == targets_.size() || place[t].size() < size_t(kMinMatches)) continue;
    const PlanarFit* guess = request.hasGuess ? &request.guess : nullptr;
    PlanarFit fit;
    if (!FitPlanarTarget(model, place[t], pixels[t], cameraMatrix_, gray.size(), guess, &fit) ||
        fit.pixels.size() < size_t(kMinInliers))
      continue;
    if (!Refine(model, gray, guess, fit)) continue;
    found.push_back({request.model, std::move(fit)});
  }
  return found;
}

namespace {

// Correlation of the reference warped into the view with the view itself, both softened so that
// a pixel of misfit does not count: look-alike prints share their layout, not their pictures.
double Likeness(const cv::Mat& warped, const cv::Mat& gray, const cv::Mat& mask) {
  cv::Mat a, b, inner;
  cv::erode(mask, inner, cv::Mat(), cv::Point(-1, -1), 2);
  cv::GaussianBlur(warped, a, cv::Size(5, 5), 1.5);
  cv::GaussianBlur(gray, b, cv::Size(5, 5), 1.5);
  a.convertTo(a, CV_32F);
  b.convertTo(b, CV_32F);
  cv::Scalar ma, sa, mb, sb;
  cv::meanStdDev(a, ma, sa, inner);
  cv::meanStdDev(b, mb, sb, inner);
  double product = cv::mean(a.mul(b), inner)[0];
  double spread = sa[0] * sb[0];
  double r = spread > 0 ? (product - ma[0] * mb[0]) / spread : 0;
  return r;
}

}  // namespace

// A print a tenth of the frame wide is too small for ORB's patches: each call also takes one
// quarter of the frame (they overlap, so a small print lies wholly in one), enlarged, in turn.
void TargetDetector::CloseLook(const cv::Mat& gray, std::vector<cv::KeyPoint>& keypoints, cv::Mat& descriptors) {
  cv::Size tile(gray.cols * 5 / 8, gray.rows * 5 / 8);
  if (tile.width < 32 || tile.height < 32) return;
  int i = nextTile_++ % 4;
  cv::Point origin(i % 2 ? gray.cols - tile.width : 0, i / 2 ? gray.rows - tile.height : 0);
  cv::Mat enlarged;
  cv::resize(gray(cv::Rect(origin, tile)), enlarged, cv::Size(), kCloseLookScale, kCloseLookScale, cv::INTER_LINEAR);
  std::vector<cv::KeyPoint> close;
  cv::Mat closeDescriptors;
  closeOrb_->detectAndCompute(enlarged, cv::noArray(), close, closeDescriptors);
  if (closeDescriptors.empty()) return;
  for (cv::KeyPoint k : close) {
    k.pt = k.pt / kCloseLookScale + cv::Point2f(origin);
    k.size /= kCloseLookScale;
    keypoints.push_back(k);
  }
  descriptors.push_back(closeDescriptors);
}

// Follow corners of the picture itself: more of them, and better for optical flow than the
// matched features. Their target coordinates come from the reference warped into the view, and
// their place in the frame from optical flow against that warped reference, so that an error of
// the first homography does not stay in the points for as long as they are tracked.
bool TargetDetector::Refine(const TargetModel& model, const cv::Mat& gray, const PlanarFit* guess,
                            PlanarFit& fit) const {
  const float mpp = model.width / float(model.gray.cols);
  cv::Matx33d fromPixels(mpp, 0, -float(model.gray.cols) * mpp / 2, 0, mpp, -float(model.gray.rows) * mpp / 2, 0, 0, 1);
  cv::Mat warped, mask;
  cv::warpPerspective(model.gray, warped, cv::Mat(fit.homography * fromPixels), gray.size());
  cv::warpPerspective(cv::Mat(model.gray.size(), CV_8U, cv::Scalar(255)), mask, cv::Mat(fit.homography * fromPixels),
                      gray.size(), cv::INTER_NEAREST);
  // Optical flow assumes equal brightness: the reference takes the light of the view, and the
  // view's own surroundings, so that windows at the edge of the print compare like with like.
  cv::Scalar referenceMean, referenceDeviation, viewMean, viewDeviation;
  cv::meanStdDev(warped, referenceMean, referenceDeviation, mask);
  cv::meanStdDev(gray, viewMean, viewDeviation, mask);
  double gain = viewDeviation[0] / std::max(referenceDeviation[0], 1.0);
  if (Likeness(warped, gray, mask) < kMinLikeness) return false;
  cv::Mat lit;
  warped.convertTo(lit, CV_8U, gain, viewMean[0] - gain * referenceMean[0]);
  warped = gray.clone();
  lit.copyTo(warped, mask);
  cv::erode(mask, mask, cv::Mat(), cv::Point(-1, -1), 4);
  std::vector<cv::Point2f> corners;
  cv::goodFeaturesToTrack(warped, corners, kTrackCorners, 0.01, 7, mask);
  if (corners.size() < size_t(kMinInliers)) return true;  // the first fit stays
  std::vector<cv::Point2f> back, seen = corners;
  cv::perspectiveTransform(corners, back, cv::Matx33f(fit.homography.inv()));
  std::vector<uchar> status;
  std::vector<float> error;
  cv::calcOpticalFlowPyrLK(warped, gray, corners, seen, status, error, cv::Size(21, 21), 2,
                           cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 30, 0.01),
                           cv::OPTFLOW_USE_INITIAL_FLOW);
  std::vector<cv::Point2f> place, pixels;
  for (size_t i = 0; i < seen.size(); ++i)
    if (status[i]) {
      place.push_back(back[i]);
      pixels.push_back(seen[i]);
    }
  PlanarFit refined;
  if (!FitPlanarTarget(model, place, pixels, cameraMatrix_, gray.size(), guess, &refined) ||
      refined.pixels.size() < size_t(kMinInliers))
    return true;
  fit = std::move(refined);
  return true;
}

}  // namespace orv

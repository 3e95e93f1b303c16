#include "backends/camera/image_tracker.h"

#include <algorithm>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/flann.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

namespace orv {
namespace {

constexpr int kFrameFeatures = 1500;
constexpr float kRatio = 0.8f;            // Lowe's test: best match clearly better than the second
constexpr int kMinMatches = 15;
constexpr int kMinDetectInliers = 15;
constexpr int kMinTrackInliers = 10;
constexpr double kRansacPixels = 3;
constexpr double kMaxReprojection = 2.5;  // pixels, root mean square over the inliers
constexpr double kMinAreaShare = 0.004;   // of the frame, for the image's quadrilateral
constexpr double kMaxSideRatio = 8;       // between opposite sides: flatter than that is a wrong fit
constexpr int kTrackCorners = 160;
constexpr float kRefreshShare = 0.5f;     // points left, of those seeded, below which detection runs again
constexpr int kGraceFrames = 2;           // missed frames before a target counts as lost

// Large changes are motion and followed at once; small ones are noise and damped.
constexpr double kSmoothMin = 0.35;
constexpr double kFollowShare = 0.01;     // of the distance, per frame
constexpr double kFollowDegrees = 1.5;    // per frame

double Area(const std::vector<cv::Point2f>& quad) { return std::abs(cv::contourArea(quad)); }

double Side(cv::Point2f a, cv::Point2f b) { return std::hypot(double(a.x - b.x), double(a.y - b.y)); }

bool PlausibleQuad(const std::vector<cv::Point2f>& quad, cv::Size frame) {
  if (!cv::isContourConvex(quad)) return false;
  double area = Area(quad), frameArea = double(frame.area());
  if (area < kMinAreaShare * frameArea || area > 16 * frameArea) return false;
  for (int i = 0; i < 2; ++i) {
    double a = Side(quad[size_t(i)], quad[size_t(i + 1)]), b = Side(quad[size_t(i + 2)], quad[size_t((i + 3) % 4)]);
    if (std::min(a, b) < 4 || std::max(a, b) > kMaxSideRatio * std::min(a, b)) return false;
  }
  return true;
}

std::vector<cv::Point2f> Flat(const std::vector<cv::Point3f>& points) {
  std::vector<cv::Point2f> flat;
  flat.reserve(points.size());
  for (const auto& p : points) flat.emplace_back(p.x, p.y);
  return flat;
}

}  // namespace

struct ImageTracker::State {
  std::shared_ptr<const TargetModel> model;
  bool visible = false;  // tracked, or within its grace frames
  int missed = 0;
  bool refresh = false;
  size_t seeded = 0;
  std::vector<cv::Point2f> points, place;  // followed image points and their target coordinates
  cv::Matx33d homography;                  // target plane (metres) to frame pixels
  bool measured = false;  // rvec and tvec hold the last measured pose
  cv::Vec3d rvec, tvec;
  bool smoothed = false;
  TargetPose pose;
};

ImageTracker::ImageTracker()
    : orb_(cv::ORB::create(kFrameFeatures, 1.2f, 8, 15, 0, 2, cv::ORB::HARRIS_SCORE, 31, 12)),
      matcher_(cv::makePtr<cv::FlannBasedMatcher>(cv::makePtr<cv::flann::LshIndexParams>(6, 12, 1))) {}
ImageTracker::~ImageTracker() = default;

void ImageTracker::SetTargets(std::vector<std::shared_ptr<const TargetModel>> targets) {
  std::vector<std::unique_ptr<State>> next;
  for (auto& model : targets) {
    auto same = std::find_if(states_.begin(), states_.end(), [&](auto& s) { return s && s->model == model; });
    if (same != states_.end()) {
      next.push_back(std::move(*same));
    } else {
      next.push_back(std::make_unique<State>());
      next.back()->model = std::move(model);
    }
  }
  states_ = std::move(next);
  // One index over every target's features, built when the set changes: a frame's features
  // are looked up once for all targets, and the ratio test weighs them against every target.
  matcher_->clear();
  std::vector<cv::Mat> descriptors;
  for (auto& s : states_) descriptors.push_back(s->model->descriptors);
  if (!descriptors.empty()) {
    matcher_->add(descriptors);
    matcher_->train();
  }
}

void ImageTracker::SetIntrinsics(const CameraIntrinsics& c) {
  intrinsics_ = c;
  cameraMatrix_ = (cv::Mat_<double>(3, 3) << c.fx, 0, c.cx, 0, c.fy, c.cy, 0, 0, 1);
}

void ImageTracker::Reset() {
  for (auto& s : states_) {
    auto model = s->model;
    *s = State{};
    s->model = std::move(model);
  }
  previous_.release();
  tracked_.clear();
}

const std::vector<TrackedTarget>& ImageTracker::Process(const cv::Mat& gray) {
  stats_ = {};
  frameKeypoints_.clear();
  frameDescriptors_.release();
  bool continuous = !previous_.empty() && previous_.size() == gray.size();
  frameSize_ = gray.size();
  tracked_.clear();
  std::vector<char> ok(states_.size());
  bool detect = false;
  for (size_t i = 0; i < states_.size(); ++i) {
    State& s = *states_[i];
    ok[i] = s.visible && continuous && Track(s, gray);
    detect = detect || !ok[i] || s.refresh;
  }
  if (detect) MatchFrame(gray);
  for (size_t i = 0; i < states_.size(); ++i) {
    State& s = *states_[i];
    if (!ok[i] || s.refresh) ok[i] = Detect(s, gray, matches_[i]) || ok[i];
    if (ok[i]) {
      s.visible = true;
      s.missed = 0;
    } else if (s.visible && ++s.missed <= kGraceFrames) {
      s.points.clear();  // the next frame detects afresh and keeps the last pose meanwhile
    } else {
      s.visible = false;
      s.smoothed = s.measured = false;
      s.points.clear();
    }
    if (s.visible) {
      tracked_.push_back({s.model->name, s.pose});
      stats_.trackedPoints += int(s.points.size());
    }
  }
  gray.copyTo(previous_);
  return tracked_;
}

bool ImageTracker::Track(State& s, const cv::Mat& gray) {
  if (s.points.size() < size_t(kMinTrackInliers)) return false;
  std::vector<cv::Point2f> next;
  std::vector<uchar> status;
  std::vector<float> error;
  cv::calcOpticalFlowPyrLK(previous_, gray, s.points, next, status, error, cv::Size(21, 21), 3,
                           cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.03));
  std::vector<cv::Point2f> place, pixels;
  cv::Rect2f inside(0, 0, float(gray.cols), float(gray.rows));
  for (size_t i = 0; i < next.size(); ++i)
    if (status[i] && inside.contains(next[i])) {
      place.push_back(s.place[i]);
      pixels.push_back(next[i]);
    }
  if (place.size() < size_t(kMinTrackInliers) || !Locate(s, place, pixels)) return false;
  s.refresh = float(s.points.size()) < kRefreshShare * float(s.seeded);
  return true;
}

void ImageTracker::MatchFrame(const cv::Mat& gray) {
  stats_.detected = true;
  orb_->detectAndCompute(gray, cv::noArray(), frameKeypoints_, frameDescriptors_);
  matches_.assign(states_.size(), {});
  if (frameDescriptors_.rows < kMinMatches || states_.empty()) return;
  std::vector<std::vector<cv::DMatch>> knn;
  matcher_->knnMatch(frameDescriptors_, knn, 2);
  for (const auto& m : knn) {
    if (m.size() < 2 || !(m[0].distance < kRatio * m[1].distance)) continue;
    size_t target = size_t(m[0].imgIdx);
    const cv::Point3f& p = states_[target]->model->keypointPlace[size_t(m[0].trainIdx)];
    matches_[target].place.emplace_back(p.x, p.y);
    matches_[target].pixels.push_back(frameKeypoints_[size_t(m[0].queryIdx)].pt);
  }
}

bool ImageTracker::Detect(State& s, const cv::Mat& gray, const Matches& matches) {
  const TargetModel& model = *s.model;
  const std::vector<cv::Point2f>& place = matches.place;
  const std::vector<cv::Point2f>& pixels = matches.pixels;
  if (place.size() < size_t(kMinMatches)) return false;
  State found = s;
  found.smoothed = s.visible && s.smoothed;
  if (!Locate(found, place, pixels) || found.points.size() < size_t(kMinDetectInliers)) return false;

  // Follow corners of the picture itself: more of them, and better for optical flow than the
  // matched features. Their target coordinates come from the reference warped into the view,
  // and their place in the frame from optical flow against that warped reference, so that an
  // error of the first homography does not stay in the points for as long as they are tracked.
  const float mpp = model.width / float(model.gray.cols);
  cv::Matx33d fromPixels(mpp, 0, -float(model.gray.cols) * mpp / 2, 0, mpp, -float(model.gray.rows) * mpp / 2, 0, 0, 1);
  cv::Mat warped, mask;
  cv::warpPerspective(model.gray, warped, cv::Mat(found.homography * fromPixels), gray.size());
  cv::warpPerspective(cv::Mat(model.gray.size(), CV_8U, cv::Scalar(255)), mask, cv::Mat(found.homography * fromPixels),
                      gray.size(), cv::INTER_NEAREST);
  // Optical flow assumes equal brightness: the reference takes the light of the view, and the
  // view's own surroundings, so that windows at the edge of the print compare like with like.
  cv::Scalar referenceMean, referenceDeviation, viewMean, viewDeviation;
  cv::meanStdDev(warped, referenceMean, referenceDeviation, mask);
  cv::meanStdDev(gray, viewMean, viewDeviation, mask);
  double gain = viewDeviation[0] / std::max(referenceDeviation[0], 1.0);
  cv::Mat lit;
  warped.convertTo(lit, CV_8U, gain, viewMean[0] - gain * referenceMean[0]);
  warped = gray.clone();
  lit.copyTo(warped, mask);
  cv::erode(mask, mask, cv::Mat(), cv::Point(-1, -1), 4);
  std::vector<cv::Point2f> corners;
  cv::goodFeaturesToTrack(warped, corners, kTrackCorners, 0.01, 7, mask);
  if (corners.size() >= size_t(kMinDetectInliers)) {
    std::vector<cv::Point2f> back, seen;
    cv::perspectiveTransform(corners, back, cv::Matx33f(found.homography.inv()));
    std::vector<uchar> status;
    std::vector<float> error;
    seen = corners;
    cv::calcOpticalFlowPyrLK(warped, gray, corners, seen, status, error, cv::Size(21, 21), 2,
                             cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 30, 0.01),
                             cv::OPTFLOW_USE_INITIAL_FLOW);
    std::vector<cv::Point2f> place, pixels;
    for (size_t i = 0; i < seen.size(); ++i)
      if (status[i]) {
        place.push_back(back[i]);
        pixels.push_back(seen[i]);
      }
    // Smoothed against what was tracked before, not against the rough first estimate.
    State aligned = found;
    aligned.smoothed = s.visible && s.smoothed;
    aligned.pose = s.pose;
    if (place.size() >= size_t(kMinDetectInliers) && Locate(aligned, place, pixels) &&
        aligned.points.size() >= size_t(kMinDetectInliers))
      found = std::move(aligned);
  }
  found.seeded = found.points.size();
  found.refresh = false;
  s = std::move(found);
  return true;
}

// A homography from the target plane to the frame, checked, and the pose from its inliers.
bool ImageTracker::Locate(State& s, const std::vector<cv::Point2f>& place, const std::vector<cv::Point2f>& pixels) {
  std::vector<uchar> inlier;
  cv::Mat h = cv::findHomography(place, pixels, cv::RANSAC, kRansacPixels, inlier, 2000, 0.995);
  if (h.empty()) return false;
  std::vector<cv::Point3f> object;
  std::vector<cv::Point2f> image, inPlace;
  for (size_t i = 0; i < inlier.size(); ++i)
    if (inlier[i]) {
      object.emplace_back(place[i].x, place[i].y, 0.f);
      image.push_back(pixels[i]);
      inPlace.push_back(place[i]);
    }
  if (object.size() < size_t(kMinTrackInliers)) return false;
  cv::Matx33d homography(h);
  std::vector<cv::Point2f> quad;
  cv::perspectiveTransform(Flat(s.model->Corners()), quad, cv::Matx33f(homography));
  if (!PlausibleQuad(quad, frameSize_)) return false;

  // A flat target has two poses that fit nearly as well when seen face on; while tracking, the
  // last one decides, so the pose does not flip between them.
  cv::Vec3d rvec = s.rvec, tvec = s.tvec;
  if (s.measured && s.visible) {
    if (!cv::solvePnP(object, image, cameraMatrix_, cv::noArray(), rvec, tvec, true, cv::SOLVEPNP_ITERATIVE))
      return false;
  } else {
    if (!cv::solvePnP(object, image, cameraMatrix_, cv::noArray(), rvec, tvec, false, cv::SOLVEPNP_IPPE)) return false;
    cv::solvePnPRefineLM(object, image, cameraMatrix_, cv::noArray(), rvec, tvec);
  }
  if (!(tvec[2] > 0)) return false;
  std::vector<cv::Point2f> reprojected;
  cv::projectPoints(object, rvec, tvec, cameraMatrix_, cv::noArray(), reprojected);
  double sum = 0;
  for (size_t i = 0; i < image.size(); ++i) {
    cv::Point2f d = reprojected[i] - image[i];
    sum += double(d.dot(d));
  }
  if (std::sqrt(sum / double(image.size())) > kMaxReprojection) return false;

  TargetPose measured;
  cv::Matx33d rotation;
  cv::Rodrigues(rvec, rotation);
  measured.rotation = rotation;
  measured.translation = tvec;
  s.rvec = rvec;
  s.tvec = tvec;
  s.measured = true;
  s.points = std::move(image);
  s.place = std::move(inPlace);
  s.homography = homography;
  Smooth(s, measured);
  return true;
}

void ImageTracker::Smooth(State& s, const TargetPose& measured) {
  if (!s.smoothed) {
    s.pose = measured;
    s.smoothed = true;
    return;
  }
  double distance = cv::norm(measured.translation);
  double moved = cv::norm(measured.translation - s.pose.translation);
  Quat from = QuatFromMatrix(s.pose.rotation), to = QuatFromMatrix(measured.rotation);
  double turned = AngleBetween(from, to);
  double follow = std::max(moved / (kFollowShare * distance + 1e-9), turned / kFollowDegrees);
  double t = std::clamp(follow, kSmoothMin, 1.0);
  s.pose.translation += (measured.translation - s.pose.translation) * t;
  s.pose.rotation = MatrixFromQuat(Slerp(from, to, float(t)));
}

}  // namespace orv

#include "backends/camera/image_tracker.h"

#include <algorithm>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

namespace orv {
namespace {

constexpr int kMinTrackPoints = 10;
constexpr float kRefreshShare = 0.5f;  // points left, of those seeded, below which detection runs again
constexpr int kGraceFrames = 2;        // missed frames before a target counts as lost
constexpr double kMinShareInView = 0.6;  // of the print, for its pose to be kept through missed frames
constexpr size_t kKeptFrames = 12;
constexpr int kWorkWidth = 640;  // pixels; wider frames are scaled down by a whole factor     // a detection older than that is dropped
const cv::Size kFlowWindow(21, 21);
constexpr int kFlowLevels = 3;
// A fit whose error grows well beyond the usual is a slipped track (motion blur, a fast swing).
constexpr double kJumpFactor = 2.5;
constexpr double kJumpFloor = 1.0;  // pixels

// Large changes are motion and followed at once; small ones are noise and damped.
constexpr double kSmoothMin = 0.35;
constexpr double kFollowShare = 0.01;   // of the distance, per frame
constexpr double kFollowDegrees = 1.5;  // per frame

const cv::TermCriteria kFlowCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 10, 0.03);

// Points followed by optical flow from one frame to the next; those lost or out of the frame
// are dropped together with their target coordinates.
void Flow(const std::vector<cv::Mat>& from, const std::vector<cv::Mat>& to, cv::Size frame,
          std::vector<cv::Point2f>& points, std::vector<cv::Point2f>& place) {
  if (points.empty()) return;
  std::vector<cv::Point2f> next;
  std::vector<uchar> status;
  std::vector<float> error;
  cv::calcOpticalFlowPyrLK(from, to, points, next, status, error, kFlowWindow, kFlowLevels, kFlowCriteria);
  cv::Rect2f inside(0, 0, float(frame.width), float(frame.height));
  size_t kept = 0;
  for (size_t i = 0; i < next.size(); ++i)
    if (status[i] && inside.contains(next[i])) {
      points[kept] = next[i];
      place[kept++] = place[i];
    }
  points.resize(kept);
  place.resize(kept);
}

}  // namespace

struct ImageTracker::State {
  std::shared_ptr<const TargetModel> model;
  bool visible = false;  // tracked, or within its grace frames
  int missed = 0;
  bool refresh = false;
  size_t seeded = 0;
  bool measured = false;  // fit holds the last measured pose and the points followed
  PlanarFit fit;
  double reprojection = 0;  // its usual size while tracked
  bool smoothed = false;
  TargetPose pose;
};

ImageTracker::ImageTracker(DetectionMode mode) : mode_(mode) {
  if (mode_ == DetectionMode::kWorker)
    worker_ = std::make_unique<DetectionWorker>();
  else
    detector_ = std::make_unique<TargetDetector>();
}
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
}

void ImageTracker::SetIntrinsics(const CameraIntrinsics& c) { intrinsics_ = c; }

void ImageTracker::Reset() {
  for (auto& s : states_) {
    auto model = s->model;
    *s = State{};
    s->model = std::move(model);
  }
  frames_.clear();
  tracked_.clear();
}

void ImageTracker::WaitForDetection() {
  if (worker_) worker_->Wait();
}

const std::vector<TrackedTarget>& ImageTracker::Process(const cv::Mat& full) {
  stats_ = {};
  // Large frames are tracked and searched at a fraction of their size: the cost stays that of
  // a small frame, and poses are in metres whatever the scale.
  cv::Mat gray = full;
  if (full.cols > kWorkWidth) {
    int factor = (full.cols + kWorkWidth - 1) / kWorkWidth;
    cv::resize(full, gray, cv::Size(full.cols / factor, full.rows / factor), 0, 0, cv::INTER_AREA);
  }
  if (gray.size() != frameSize_) frames_.clear();
  frameSize_ = gray.size();
  CameraIntrinsics c = intrinsics_.width > 0 ? intrinsics_.ScaledTo(gray.cols, gray.rows) : intrinsics_;
  cameraMatrix_ = cv::Matx33d(c.fx, 0, c.cx, 0, c.fy, c.cy, 0, 0, 1);
  Frame current{.number = ++frameNumber_, .pyramid = {}};
  cv::buildOpticalFlowPyramid(gray, current.pyramid, kFlowWindow, kFlowLevels);
  std::vector<char> ok(states_.size());
  for (size_t i = 0; i < states_.size(); ++i) {
    State& s = *states_[i];
    ok[i] = s.visible && !frames_.empty() && Track(s, frames_.back(), current);
  }
  frames_.push_back(std::move(current));
  if (frames_.size() > kKeptFrames) frames_.pop_front();

  std::vector<DetectionRequest> wanted = Wanted(ok);
  if (detector_) {
    if (!wanted.empty()) {
      stats_.detected = true;
      detector_->SetCamera(cameraMatrix_);
      detector_->SetTargets(Models());
      std::vector<Detection> found = detector_->Detect(gray, wanted);
      HandOver({.frame = frameNumber_, .wanted = std::move(wanted), .found = std::move(found)}, ok);
    }
  } else {
    if (auto result = worker_->Take()) {
      stats_.handedOver = !result->found.empty();
      HandOver(*result, ok);
    }
    if (!wanted.empty() && !worker_->Busy()) {
      stats_.detected = true;
      worker_->Submit({.frame = frameNumber_, .gray = gray.clone(), .cameraMatrix = cameraMatrix_,
                       .targets = Models(), .wanted = std::move(wanted)});
    }
  }

  tracked_.clear();
  for (size_t i = 0; i < states_.size(); ++i) {
    State& s = *states_[i];
    if (ok[i]) {
      s.visible = true;
      s.missed = 0;
    } else if (s.visible && ++s.missed <= kGraceFrames && ShareInView(s) >= kMinShareInView) {
      s.fit.pixels.clear();  // detection looks afresh and the last pose stays meanwhile
    } else {
      s.visible = false;
      s.smoothed = s.measured = false;
      s.fit.pixels.clear();
    }
    if (s.visible) {
      tracked_.push_back({s.model->name, s.pose, FrameShare(s)});
      stats_.trackedPoints += int(s.fit.pixels.size());
    }
  }
  return tracked_;
}

std::vector<std::shared_ptr<const TargetModel>> ImageTracker::Models() const {
  std::vector<std::shared_ptr<const TargetModel>> models;
  for (auto& s : states_) models.push_back(s->model);
  return models;
}

// Targets to detect: those not tracked in this frame, and tracked ones short of points.
std::vector<DetectionRequest> ImageTracker::Wanted(const std::vector<char>& ok) const {
  std::vector<DetectionRequest> wanted;
  for (size_t i = 0; i < states_.size(); ++i) {
    const State& s = *states_[i];
    if (ok[i] && !s.refresh) continue;
    DetectionRequest r{.model = s.model, .hasGuess = s.visible && s.measured, .guess = {}};
    if (r.hasGuess) r.guess = s.fit;
    wanted.push_back(std::move(r));
  }
  return wanted;
}

// Findings of a detection, carried forward to the current frame. A target tracked in this
// frame takes them only when it asked for fresh points.
void ImageTracker::HandOver(const DetectionResult& result, std::vector<char>& ok) {
  for (const Detection& d : result.found) {
    auto it = std::find_if(states_.begin(), states_.end(), [&](auto& s) { return s->model == d.model; });
    if (it == states_.end()) continue;
    State& s = **it;
    size_t i = size_t(it - states_.begin());
    if (ok[i] && !s.refresh) continue;
    PlanarFit fit = d.fit;
    if (!Forward(result.frame, fit.pixels, fit.place)) continue;
    PlanarFit moved;
    const PlanarFit* guess = s.visible && s.measured ? &s.fit : nullptr;
    if (result.frame != frameNumber_) {
      if (!FitPlanarTarget(*s.model, fit.place, fit.pixels, cameraMatrix_, frameSize_, guess ? guess : &d.fit, &moved))
        continue;
      fit = std::move(moved);
    }
    if (!s.visible) s.smoothed = false;
    Adopt(s, fit);
    s.seeded = s.fit.pixels.size();
    s.refresh = false;
    s.reprojection = s.fit.reprojection;
    ok[i] = true;
  }
}

bool ImageTracker::Forward(long from, std::vector<cv::Point2f>& points, std::vector<cv::Point2f>& place) const {
  auto at = std::find_if(frames_.begin(), frames_.end(), [&](const Frame& f) { return f.number == from; });
  if (at == frames_.end()) return false;
  for (auto next = at + 1; next != frames_.end() && points.size() >= size_t(kMinTrackPoints); ++at, ++next)
    Flow(at->pyramid, next->pyramid, frameSize_, points, place);
  return points.size() >= size_t(kMinTrackPoints);
}

bool ImageTracker::Track(State& s, const Frame& from, const Frame& to) {
  if (s.fit.pixels.size() < size_t(kMinTrackPoints)) return false;
  std::vector<cv::Point2f> pixels = s.fit.pixels, place = s.fit.place;
  Flow(from.pyramid, to.pyramid, frameSize_, pixels, place);
  PlanarFit fit;
  if (!FitPlanarTarget(*s.model, place, pixels, cameraMatrix_, frameSize_, s.measured ? &s.fit : nullptr, &fit))
    return false;
  if (fit.reprojection > std::max(kJumpFloor, kJumpFactor * s.reprojection)) return false;
  s.reprojection += 0.2 * (fit.reprojection - s.reprojection);
  Adopt(s, fit);
  s.refresh = float(s.fit.pixels.size()) < kRefreshShare * float(s.seeded);
  return true;
}

void ImageTracker::Adopt(State& s, const PlanarFit& fit) {
  s.fit = fit;
  s.measured = true;
  cv::Matx33d rotation;
  cv::Rodrigues(fit.rvec, rotation);
  Smooth(s, {.rotation = rotation, .translation = fit.tvec});
}

double ImageTracker::FrameShare(const State& s) const {
  std::vector<cv::Point2f> corners, quad;
  for (const cv::Point3f& c : s.model->Corners()) corners.emplace_back(c.x, c.y);
  cv::perspectiveTransform(corners, quad, cv::Matx33f(s.fit.homography));
  return std::abs(cv::contourArea(quad)) / double(frameSize_.area());
}

// How much of the print's last quadrilateral lies inside the frame.
double ImageTracker::ShareInView(const State& s) const {
  std::vector<cv::Point2f> corners, quad, clipped;
  for (const cv::Point3f& c : s.model->Corners()) corners.emplace_back(c.x, c.y);
  cv::perspectiveTransform(corners, quad, cv::Matx33f(s.fit.homography));
  double area = std::abs(cv::contourArea(quad));
  if (!(area > 0)) return 0;
  std::vector<cv::Point2f> frame = {{0, 0}, {float(frameSize_.width), 0}, {float(frameSize_.width), float(frameSize_.height)},
                                    {0, float(frameSize_.height)}};
  if (!cv::isContourConvex(quad)) return 0;
  return cv::intersectConvexConvex(quad, frame, clipped) / area;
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

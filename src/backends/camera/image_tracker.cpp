#include "backends/camera/image_tracker.h"

#include <algorithm>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

namespace orv {
namespace {

constexpr float kRefreshShare = 0.5f;  // points left, of those seeded, below which detection runs again
constexpr int kGraceFrames = 2;        // missed frames before a target counts as lost
constexpr double kMinShareInView = 0.6;  // of the print, for its pose to be kept through missed frames
constexpr int kWorkWidth = 640;  // pixels; wider frames are scaled down by a whole factor
// A fit whose error grows well beyond the usual is a slipped track (motion blur, a fast swing).
constexpr double kJumpFactor = 2.5;
constexpr double kJumpFloor = 1.0;  // pixels

// Large changes are motion and followed at once; small ones are noise and damped.
constexpr double kSmoothMin = 0.35;
constexpr double kFollowShare = 0.01;   // of the distance, per frame
constexpr double kFollowDegrees = 1.5;  // per frame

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
  previous_ = {};
  if (worker_) worker_->Forget();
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
  if (gray.size() != frameSize_) {
    previous_ = {};
    if (worker_) worker_->Forget();
  }
  frameSize_ = gray.size();
  CameraIntrinsics c = intrinsics_.width > 0 ? intrinsics_.ScaledTo(gray.cols, gray.rows) : intrinsics_;
  cameraMatrix_ = cv::Matx33d(c.fx, 0, c.cx, 0, c.fy, c.cy, 0, 0, 1);
  FlowFrame current = MakeFlowFrame(++frameNumber_, gray);
  // The worker's findings come placed in the previous frame and are tracked on from there.
  std::vector<char> ok(states_.size());
  if (worker_ && !previous_.pyramid.empty())
    if (auto result = worker_->Take(previous_.number)) {
      stats_.handedOver = !result->found.empty();
      for (size_t i = 0; i < states_.size(); ++i)
        ok[i] = states_[i]->visible && states_[i]->fit.pixels.size() >= size_t(kMinTrackPoints);
      HandOver(*result, ok);
    }
  for (size_t i = 0; i < states_.size(); ++i) {
    State& s = *states_[i];
    ok[i] = (s.visible || ok[i]) && !previous_.pyramid.empty() && Track(s, previous_, current);
  }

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
    worker_->AddFrame(current);
    if (!wanted.empty() && !worker_->Busy()) {
      stats_.detected = true;
      worker_->Submit({.frame = current, .gray = gray.clone(), .cameraMatrix = cameraMatrix_, .targets = Models(),
                       .wanted = std::move(wanted)});
    }
  }
  previous_ = std::move(current);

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

// Findings of a detection, placed in the frame they are taken in. A target tracking there takes
// them only when it asked for fresh points.
void ImageTracker::HandOver(const DetectionResult& result, std::vector<char>& tracking) {
  for (const Detection& d : result.found) {
    auto it = std::find_if(states_.begin(), states_.end(), [&](auto& s) { return s->model == d.model; });
    if (it == states_.end()) continue;
    State& s = **it;
    size_t i = size_t(it - states_.begin());
    if (tracking[i] && !s.refresh) continue;
    if (!s.visible) s.smoothed = false;
    Adopt(s, d.fit);
    s.seeded = s.fit.pixels.size();
    s.refresh = false;
    s.reprojection = s.fit.reprojection;
    tracking[i] = true;
  }
}

bool ImageTracker::Track(State& s, const FlowFrame& from, const FlowFrame& to) {
  if (s.fit.pixels.size() < size_t(kMinTrackPoints)) return false;
  std::vector<cv::Point2f> pixels = s.fit.pixels, place = s.fit.place;
  FlowPoints(from, to, frameSize_, pixels, place);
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

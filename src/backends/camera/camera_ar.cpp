/*
 * Turns camera or video frames into a displayable picture and into found and lost reports for
 * reference images. Poll drives it all: it takes a due frame, straightens it, publishes it as the
 * picture and, while the tracker is on, refreshes the targets, tracks them, reports to the
 * listener and updates the hint. The camera and the tracker are switched separately, so the feed
 * can show without tracking. Stopping either one first ends the current tracking, so the listener
 * hears of it.
 */
#include "backends/camera/camera_ar.h"

#include <algorithm>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

namespace orv {
namespace {

constexpr double kDarkGrey = 45;     // mean grey level of a frame too dark to track well
constexpr double kSmallShare = 0.03; // of the frame's area: a print this small tracks poorly
constexpr double kSteepDegrees = 55;
constexpr int kHintFrames = 10;

}  // namespace

CameraAr::CameraAr(CameraArOptions options) : options_(std::move(options)), imageTracker_(options_.detection) {}

CameraAr::~CameraAr() = default;

Status CameraAr::StartCamera() {
  if (source_) return {};
  std::string error;
  source_ = options_.file.empty() ? OpenCameraDevice(options_.device, &error) : OpenCameraFile(options_.file, &error);
  if (!source_) return Status::Failure(error);
  description_ = source_->Description();
  // Negative means that the file clock has not started; the first NextFrame sets it, so time spent
  // before that skips no frames.
  started_ = -1;
  framesRead_ = 0;
  ended_ = failureTold_ = false;
  imageTracker_.Reset();
  return {};
}

void CameraAr::StopCamera() {
  // trackerOn_ is left as it is, so tracking resumes by itself when the camera starts again.
  StopTracking();
  source_.reset();
  picture_.reset();
}

Status CameraAr::StartTracker() {
  trackerOn_ = true;
  return {};
}

void CameraAr::StopTracker() {
  StopTracking();
  trackerOn_ = false;
  imageTracker_.Reset();
}

void CameraAr::StopTracking() {
  hint_.clear();
  nextHint_.clear();
  // The listener is told only if something was reported as found, so repeated stops stay silent.
  // It gets this one call instead of a loss for each image.
  if (reported_.empty()) return;
  reported_.clear();
  if (listener_) listener_->OnTrackingStopped();
}

std::optional<CameraPicture> CameraAr::Picture() const {
  if (!picture_) return std::nullopt;
  return CameraPicture{.image = picture_, .fx = intrinsics_.fx, .fy = intrinsics_.fy, .cx = intrinsics_.cx,
                       .cy = intrinsics_.cy};
}

bool CameraAr::NextFrame(double seconds, cv::Mat& frame) {
  if (source_->Live()) return source_->Take(frame);
  // At 30 frames a second and 0.1 s after the start, floor(3.000001) + 1 makes 4 frames due. The
  // small addend keeps a product such as 2.9999999 from rounding down to 2. If 2 were read before,
  // the loop below takes two more and leaves the later one in `frame`.
  if (started_ < 0) started_ = seconds;
  // Frame i is shown from i / rate seconds after the start; frames passed over are dropped
  // as a camera would drop them.
  long due = long(std::floor((seconds - started_) * source_->FrameRate() + 1e-6)) + 1;
  bool taken = false;
  while (!ended_ && framesRead_ < due) {
    if (source_->Take(frame)) {
      ++framesRead_;
      taken = true;
    } else if (options_.loop && framesRead_ > 0) {
      std::string error;
      source_ = OpenCameraFile(options_.file, &error);
      if (!source_) return false;
      started_ = seconds;
      framesRead_ = 0;
      // The clock restarts with the reopened file, so just its first frame is due now.
      due = 1;
    } else {
      ended_ = true;
    }
  }
  return taken;
}

void CameraAr::Poll(double seconds, std::vector<std::string>* problems) {
  if (!source_) return;
  cv::Mat frame;
  if (!NextFrame(seconds, frame)) {
    // NextFrame may have dropped source_ while reopening a file, so it is tested again here.
    if (source_ && source_->Failed() && !failureTold_) {
      failureTold_ = true;
      problems->push_back(description_ + " stopped delivering frames");
    }
    return;
  }
  // Intrinsics and maps depend on the frame size, so they are rebuilt only when it changes.
  // Without distortion the maps stay empty, which skips the remap below.
  if (frame.cols != intrinsics_.width || frame.rows != intrinsics_.height) {
    intrinsics_ = options_.settings.For(frame.cols, frame.rows);
    imageTracker_.SetIntrinsics(intrinsics_);
    undistortX_.release();
    undistortY_.release();
    if (!intrinsics_.distortion.empty()) {
      // The same matrix serves as input and output camera, so the intrinsics given to the tracker
      // and to Picture also hold for the straightened frame.
      cv::Matx33d k(intrinsics_.fx, 0, intrinsics_.cx, 0, intrinsics_.fy, intrinsics_.cy, 0, 0, 1);
      cv::initUndistortRectifyMap(k, intrinsics_.distortion, cv::noArray(), k, frame.size(), CV_16SC2, undistortX_,
                                  undistortY_);
    }
  }
  // Straight lines stay straight: the feed is drawn and tracked as a pinhole camera sees it.
  if (!undistortX_.empty()) {
    // remap cannot work in place, hence the second image.
    cv::Mat straight;
    cv::remap(frame, straight, undistortX_, undistortY_, cv::INTER_LINEAR);
    frame = straight;
  }
  auto picture = std::make_shared<Texture>();
  picture->name = "camera";
  picture->width = frame.cols;
  picture->height = frame.rows;
  picture->pixels.resize(size_t(frame.cols) * size_t(frame.rows) * 4);
  // Wraps the texture's own bytes without a copy. Size and type already match what cvtColor
  // produces, so it writes straight into them; a 640 by 480 frame fills 1228800 bytes.
  cv::Mat rgba(frame.rows, frame.cols, CV_8UC4, picture->pixels.data());
  cv::cvtColor(frame, rgba, cv::COLOR_BGR2RGBA);
  picture_ = std::move(picture);

  if (!trackerOn_) return;
  UpdateTargets(problems);
  cv::Mat gray;
  cv::cvtColor(frame, gray, cv::COLOR_BGR2GRAY);
  const std::vector<TrackedTarget>& tracked = imageTracker_.Process(gray);
  Report(tracked);
  Hint(gray, tracked);
}

// A hint changes only after it held for a while, so that it does not flicker.
void CameraAr::Hint(const cv::Mat& gray, const std::vector<TrackedTarget>& tracked) {
  // Darkness outranks the other hints; after it, the first tracked target with something to say
  // decides.
  std::string hint;
  if (cv::mean(gray)[0] < kDarkGrey) hint = "More light";
  for (const TrackedTarget& t : tracked) {
    if (!hint.empty()) break;
    // The print's normal against the line of sight to it.
    cv::Vec3d normal(t.pose.rotation(0, 2), t.pose.rotation(1, 2), t.pose.rotation(2, 2));
    // The cosine of the viewing angle: 1 seen head-on, 0 edge-on. The limit is cos 55°, about
    // 0.574, so a print tilted 60° (0.5) gets the hint and one at 40° (0.77) does not. The floor
    // on the norm avoids dividing by zero.
    double facing = std::abs(normal.dot(t.pose.translation)) / std::max(cv::norm(t.pose.translation), 1e-9);
    if (t.frameShare < kSmallShare)
      hint = "Move closer";
    else if (facing < std::cos(kSteepDegrees * CV_PI / 180))
      hint = "Hold the print flatter";
  }
  if (hint == hint_) {
    nextHintFrames_ = 0;
    return;
  }
  if (hint != nextHint_) {
    nextHint_ = hint;
    nextHintFrames_ = 0;
  }
  // A new hint counts 1 on its first frame and is shown on its tenth in a row. Going back to no
  // hint takes as long.
  if (++nextHintFrames_ >= kHintFrames) {
    hint_ = hint;
    nextHintFrames_ = 0;
  }
}

// The scene's targets may come and go (packages add theirs); features are computed only for
// images not seen before.
void CameraAr::UpdateTargets(std::vector<std::string>* problems) {
  if (!listener_) return;
  std::vector<std::shared_ptr<const TargetModel>> models;
  for (const ReferenceImage& r : listener_->ReferenceImages()) {
    auto it = known_.find(r.name);
    // The cache holds the image weakly, so an expired one compares as different and its features
    // are computed again.
    bool fresh = it == known_.end() || it->second.image.lock() != r.image || it->second.width != r.width;
    if (fresh) {
      Known k{.image = r.image, .width = r.width, .model = nullptr};
      auto model = std::make_shared<TargetModel>();
      std::string error;
      const Texture& t = *r.image;
      const PixelBuffer& pixels = t.Pixels();  // a reference image may still be decoding
      // The size test comes first, so Make is not handed a buffer shorter than four bytes a pixel.
      // A failure is cached as a null model, which reports the problem once rather than on every
      // frame.
      if (pixels.size() >= size_t(t.width) * size_t(t.height) * 4 &&
          TargetModel::Make(r.name, pixels.data(), t.width, t.height, r.width, model.get(), &error))
        k.model = std::move(model);
      else
        problems->push_back(error.empty() ? "image '" + r.name + "': the reference image is empty" : error);
      it = known_.insert_or_assign(r.name, std::move(k)).first;
    }
    if (it->second.model) models.push_back(it->second.model);
  }
  // Entries go when their image does, not when a target leaves the list, so one that returns with
  // the same image and width reuses its features.
  std::erase_if(known_, [](auto& entry) { return entry.second.image.expired(); });
  imageTracker_.SetTargets(std::move(models));
}

void CameraAr::Report(const std::vector<TrackedTarget>& tracked) {
  std::vector<std::string> now;
  for (const TrackedTarget& t : tracked) now.push_back(t.name);
  std::vector<std::string> lost;
  for (const std::string& name : reported_)
    if (std::find(now.begin(), now.end(), name) == now.end()) lost.push_back(name);
  // With A and B reported before and B and C tracked now, A is lost, then B and C are found. Found
  // is sent for every tracked target on each processed frame, which keeps poses current; lost is
  // sent once.
  reported_ = now;
  if (!listener_) return;
  for (const std::string& name : lost) listener_->OnImageLost(name);
  for (const TrackedTarget& t : tracked) listener_->OnImageFound(t.name, ScenePose(t.pose));
}

}  // namespace orv

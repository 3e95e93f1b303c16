// The sample's six look-alike printed targets in one tracker, detection on its worker thread
// (each frame's detection handed over in the next, so runs are repeatable), on generated clips:
// each clip says within how many frames its print must be found and how far off its pose may be
// while it is reported tracked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "backends/camera/image_tracker.h"
#include "backends/camera/synthetic_view.h"

namespace orv {
namespace {

const CameraIntrinsics kCamera = CameraIntrinsics::FromFieldOfView(640, 480, 60);
const char* const kTargets[] = {"type36", "type45", "type54", "type72", "type90", "type120"};
constexpr float kWidth = 0.2f;

cv::Mat Picture(const std::string& name) {
  return cv::imread(std::string(ORVANTA_SAMPLE_DIR) + "/main/showunit/targets/" + name + ".jpg", cv::IMREAD_COLOR);
}

double RotationError(const cv::Matx33d& a, const cv::Matx33d& b) {
  cv::Matx33d d = a.t() * b;
  return std::acos(std::clamp((d(0, 0) + d(1, 1) + d(2, 2) - 1) / 2, -1.0, 1.0)) * 180 / std::numbers::pi;
}

// Distance at which the print is `share` of the frame's width, face on.
double DistanceForWidth(double share) { return kCamera.fx * kWidth / (share * kCamera.width); }

struct Clip {
  const char* what;
  const char* shown;  // the print in view; none: a picture the tracker does not know
  int frames;
  TargetPose (*pose)(int frame);
  int foundWithin;         // frames; 0: never found
  double p95Degrees, maxShare;  // rotation error at p95, position error as a share of distance
};

const Clip kClips[] = {
    {"tilted 60 degrees about x", "type54", 30, [](int) { return PoseFacingCamera(0.45, -60, 0, 0, {0.01, 0}); }, 6,
     2.0, 0.02},
    {"tilted 60 degrees about y", "type90", 30, [](int) { return PoseFacingCamera(0.45, 0, 60, 0, {0, 0.01}); }, 6,
     2.0, 0.02},
    {"a print 10 % of the frame's width", "type36", 30,
     [](int) { return PoseFacingCamera(DistanceForWidth(0.10), -20, 0, 0, {0, 0}); }, 15, 3.0, 0.04},
    {"a fast swing", "type120", 60,
     [](int f) {
       double t = f / 30.0;
       return PoseFacingCamera(0.5, -30 + 10 * std::sin(t * 9), 30 * std::sin(t * 6), 0, {0.05 * std::sin(t * 6), 0});
     },
     4, 2.0, 0.03},
    {"a distractor and no target", nullptr, 60,
     [](int f) { return PoseFacingCamera(0.45, -25 + f % 20, 10, f, {0, 0}); }, 0, 0, 0},
};

TEST(SixTargetScene, EachClipFoundInTimeAndPlacedWithinBounds) {
  std::vector<std::shared_ptr<const TargetModel>> models;
  for (const char* name : kTargets) {
    cv::Mat bgr = Picture(name), rgba;
    ASSERT_FALSE(bgr.empty()) << name;
    cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
    auto model = std::make_shared<TargetModel>();
    std::string error;
    ASSERT_TRUE(TargetModel::Make(name, rgba.data, rgba.cols, rgba.rows, kWidth, model.get(), &error)) << error;
    models.push_back(model);
  }
  cv::Mat background = MakeBackgroundPicture(31, {640, 480}), stranger = MakeTargetPicture(77);
  for (const Clip& clip : kClips) {
    SCOPED_TRACE(clip.what);
    ImageTracker tracker(DetectionMode::kWorker);
    tracker.SetIntrinsics(kCamera);
    tracker.SetTargets(models);
    cv::Mat picture = clip.shown ? Picture(clip.shown) : stranger;
    cv::RNG rng(3);
    int found = 0;
    std::vector<double> rotation;
    double worstShare = 0;
    for (int f = 0; f < clip.frames; ++f) {
      TargetPose pose = clip.pose(f);
      cv::Mat gray;
      cv::cvtColor(RenderView(background, {{picture, kWidth, pose}}, kCamera, {.blur = 0.7, .noise = 2}, rng), gray,
                   cv::COLOR_BGR2GRAY);
      const std::vector<TrackedTarget>& tracked = tracker.Process(gray);
      tracker.WaitForDetection();
      for (const TrackedTarget& t : tracked) {
        ASSERT_TRUE(clip.shown && t.name == clip.shown) << "frame " << f << " reports " << t.name;
        if (!found) found = f + 1;
        rotation.push_back(RotationError(t.pose.rotation, pose.rotation));
        worstShare = std::max(worstShare, cv::norm(t.pose.translation - pose.translation) / cv::norm(pose.translation));
      }
    }
    if (!clip.shown) continue;
    ASSERT_GT(found, 0) << "never found";
    EXPECT_LE(found, clip.foundWithin);
    std::sort(rotation.begin(), rotation.end());
    EXPECT_LE(rotation[rotation.size() * 95 / 100], clip.p95Degrees);
    EXPECT_LE(worstShare, clip.maxShare);
  }
}

}  // namespace
}  // namespace orv

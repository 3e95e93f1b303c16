/*
 * Measures the image tracker against rendered views whose true poses are known. Target pictures,
 * backgrounds and noise come from fixed seeds, and each view is turned to grey before the tracker
 * sees it. The tests compare the reported pose with the one used for rendering, and follow targets
 * as they enter, leave, share the view or are absent. A tracker is given its intrinsics and
 * targets before its first frame, and results are looked up by target name.
 */
#include "backends/camera/image_tracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <opencv2/imgproc.hpp>

#include "backends/camera/synthetic_view.h"

namespace orv {
namespace {

// With 60 degrees across, half the view at distance d is d × tan 30°, about 0.29 m at 0.5 m.
const CameraIntrinsics kCamera = CameraIntrinsics::FromFieldOfView(640, 480, 60);

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. The width
// is that of the print in metres.
std::shared_ptr<const TargetModel> Model(const std::string& name, const cv::Mat& bgr, float width) {
  cv::Mat rgba;
  cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
  auto model = std::make_shared<TargetModel>();
  std::string error;
  EXPECT_TRUE(TargetModel::Make(name, rgba.data, rgba.cols, rgba.rows, width, model.get(), &error)) << error;
  return model;
}

// The trace of the relative rotation is 1 + 2 cos(angle), so a trace of 1 means 90 degrees. The
// clamp keeps rounding from pushing the cosine past 1, where acos gives NaN.
double RotationErrorDegrees(const cv::Matx33d& a, const cv::Matx33d& b) {
  cv::Matx33d d = a.t() * b;
  double c = std::clamp((d(0, 0) + d(1, 1) + d(2, 2) - 1) / 2, -1.0, 1.0);
  return std::acos(c) * 180 / std::numbers::pi;
}

// The pointer leads into the given vector, so it is valid only while that vector lives unchanged.
// Null means the name is not tracked.
const TrackedTarget* Find(const std::vector<TrackedTarget>& tracked, const std::string& name) {
  for (const auto& t : tracked)
    if (t.name == name) return &t;
  return nullptr;
}

class ImageTrackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tracker.SetIntrinsics(kCamera);
    tracker.SetTargets({Model("brochure", picture, 0.2f)});
  }
  // Renders one frame and feeds it to the shared tracker, so successive calls act as successive
  // frames of one video.
  const std::vector<TrackedTarget>& Show(const std::vector<PlacedTarget>& targets, const ViewEffects& effects = {}) {
    cv::Mat gray;
    cv::cvtColor(RenderView(background, targets, kCamera, effects, rng), gray, cv::COLOR_BGR2GRAY);
    return tracker.Process(gray);
  }

  cv::Mat picture = MakeTargetPicture(1);
  cv::Mat background = MakeBackgroundPicture(2, {640, 480});
  cv::RNG rng{12345};
  ImageTracker tracker;
};

// Distance and offsets are in metres, tilts and roll in degrees.
struct PoseCase {
  double distance, tiltX, tiltY, roll, dx, dy;
  ViewEffects effects;
};

// Held still for a few frames (the smoothing settles), under noise, blur and lighting changes.
TEST_F(ImageTrackerTest, PoseOfAStillTargetIsWithinTwoDegreesAndTwoPercent) {
  const PoseCase cases[] = {
      {0.40, 0, 0, 0, 0, 0, {.noise = 3}},
      {0.50, 30, 0, 0, 0.03, 0, {.blur = 0.8, .noise = 3}},
      {0.45, 0, -35, 10, -0.03, 0.02, {.gain = 0.7, .noise = 2}},
      {0.60, 20, 20, 90, 0, -0.04, {.gain = 1.2, .offset = 10, .noise = 3}},
      {0.35, -40, 10, -30, 0.02, 0.02, {.blur = 1.2, .noise = 4}},
      {0.55, 10, -15, 180, -0.05, 0, {.gain = 0.8, .blur = 0.6, .noise = 2}},
      {0.55, 5, 0, 45, 0.0, 0.03, {.gain = 0.8, .blur = 0.6, .noise = 2}},
  };
  for (const PoseCase& c : cases) {
    // Each case gets its own tracker, so no pose or smoothing carries over from the case before.
    ImageTracker fresh;
    fresh.SetIntrinsics(kCamera);
    fresh.SetTargets({Model("brochure", picture, 0.2f)});
    TargetPose pose = PoseFacingCamera(c.distance, c.tiltX, c.tiltY, c.roll, {c.dx, c.dy});
    const TrackedTarget* seen = nullptr;
    // Declared outside the frame loop because seen points into it afterwards.
    std::vector<TrackedTarget> last;
    for (int frame = 0; frame < 5; ++frame) {
      cv::Mat gray;
      cv::cvtColor(RenderView(background, {{picture, 0.2f, pose}}, kCamera, c.effects, rng), gray, cv::COLOR_BGR2GRAY);
      last = fresh.Process(gray);
    }
    seen = Find(last, "brochure");
    SCOPED_TRACE(testing::Message() << "distance " << c.distance << " tilt " << c.tiltX << "/" << c.tiltY << " roll "
                                    << c.roll);
    ASSERT_NE(seen, nullptr);
    EXPECT_LE(RotationErrorDegrees(seen->pose.rotation, pose.rotation), 2.0);
    // The allowance grows with distance: 8 mm at 0.40 m and 12 mm at 0.60 m.
    EXPECT_LE(cv::norm(seen->pose.translation - pose.translation), 0.02 * c.distance);
  }
}

// Slides in from the left, stays, and leaves to the right: found once, lost once, and never
// seen while wholly outside the view.
TEST_F(ImageTrackerTest, FoundAsTheTargetEntersAndLostAsItLeaves) {
  int found = -1, lost = -1, changes = 0;
  bool was = false;
  const int frames = 80;
  for (int i = 0; i < frames; ++i) {
    double x = -0.55 + 1.1 * i / (frames - 1);  // metres across at 0.5 m: from out left to out right
    bool now = Find(Show({{picture, 0.2f, PoseFacingCamera(0.5, 10, 0, 0, {x, 0})}}, {.noise = 2}), "brochure");
    if (now != was) {
      // Counts every switch between seen and unseen, so a flicker would push the total past the
      // two expected below.
      ++changes;
      (now ? found : lost) = i;
    }
    was = now;
    // Wholly outside: the view is +-0.29 m wide at 0.5 m, the target 0.1 m each side.
    if (std::abs(x) > 0.42) {
      // The target is fully out from about 0.29 + 0.1 = 0.39 m, and 0.42 adds a margin. Between
      // 0.12 and 0.42 either answer is accepted.
      EXPECT_FALSE(now) << "frame " << i << " at " << x;
    }
    // Wholly inside and well in view.
    if (std::abs(x) < 0.12) {
      EXPECT_TRUE(now) << "frame " << i << " at " << x;
    }
  }
  EXPECT_EQ(changes, 2);
  EXPECT_GT(found, 0);
  EXPECT_GT(lost, found);
}

TEST_F(ImageTrackerTest, TwoTargetsAreTrackedAtOnce) {
  cv::Mat other = MakeTargetPicture(7);
  tracker.SetTargets({Model("brochure", picture, 0.2f), Model("flyer", other, 0.15f)});
  // The prints do not overlap: untilted, the left one spans -0.22 to -0.02 m and the right one
  // 0.055 to 0.205 m, inside a half view of about 0.35 m.
  TargetPose left = PoseFacingCamera(0.6, 15, 10, 0, {-0.12, 0}), right = PoseFacingCamera(0.6, -10, -20, 20, {0.13, 0.02});
  std::vector<TrackedTarget> tracked;
  for (int i = 0; i < 4; ++i) tracked = Show({{picture, 0.2f, left}, {other, 0.15f, right}}, {.noise = 2});
  const TrackedTarget* a = Find(tracked, "brochure");
  const TrackedTarget* b = Find(tracked, "flyer");
  ASSERT_TRUE(a) << tracked.size();
  ASSERT_TRUE(b) << tracked.size();
  EXPECT_LE(cv::norm(a->pose.translation - left.translation), 0.02 * 0.6);
  EXPECT_LE(cv::norm(b->pose.translation - right.translation), 0.02 * 0.6);
  EXPECT_LE(RotationErrorDegrees(a->pose.rotation, left.rotation), 2.0);
  EXPECT_LE(RotationErrorDegrees(b->pose.rotation, right.rotation), 2.0);

  // One leaves; the other stays.
  for (int i = 0; i < 5; ++i) tracked = Show({{other, 0.15f, right}}, {.noise = 2});
  // Five frames without the first print must be enough for it to be dropped.
  EXPECT_FALSE(Find(tracked, "brochure"));
  EXPECT_TRUE(Find(tracked, "flyer"));
}

// Textured backgrounds, and another printed picture the tracker does not know, never count as
// the target.
TEST_F(ImageTrackerTest, NoFalseDetectionWithoutTheTarget) {
  cv::Mat stranger = MakeTargetPicture(99);
  int falseFrames = 0;
  for (int i = 0; i < 300; ++i) {
    // A new background every 30 frames makes ten in all, with seeds 100, 130 and so on up to 370.
    if (i % 30 == 0) background = MakeBackgroundPicture(100 + i, {640, 480});
    std::vector<PlacedTarget> view;
    // The unknown print shows in the second half of every 60 frames, so in 150 of the 300, with
    // tilt, roll and position changing from frame to frame.
    if (i % 60 >= 30) view.push_back({stranger, 0.2f, PoseFacingCamera(0.45, i % 40 - 20, 10, i, {0.01 * (i % 7), 0})});
    if (!Show(view, {.gain = 0.8 + 0.01 * (i % 40), .noise = 3}).empty()) ++falseFrames;
  }
  // No tolerance here: a single reported target in any frame fails the test.
  EXPECT_EQ(falseFrames, 0);
}

}  // namespace
}  // namespace orv

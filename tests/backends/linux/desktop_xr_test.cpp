#include "backends/linux/desktop_xr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace orv {
namespace {

constexpr float kRad = std::numbers::pi_v<float> / 180;

// Where the head looks, as heading (degrees to the right of forward) and pitch (degrees down).
struct Look {
  float yaw, pitch;
};

Look Looking(const DesktopXr& xr) {
  Vec3 f = xr.CentreEyeLocalPose().rotation * Vec3{0, 0, 1};
  return {std::atan2(f.x, f.z) / kRad, -std::asin(f.y) / kRad};
}

void ExpectLook(const DesktopXr& xr, Look want) {
  Look got = Looking(xr);
  EXPECT_NEAR(got.yaw, want.yaw, 1e-2);
  EXPECT_NEAR(got.pitch, want.pitch, 1e-2);
  EXPECT_NEAR(Length(xr.CentreEyeLocalPose().position), 0, 1e-6) << "the mouse only turns the head";
}

TEST(DesktopXrTest, MouseMotionTurnsTheHeadOnlyWhileStereoIsOn) {
  DesktopXr xr;
  xr.MouseMoved(100, 100);  // no viewer
  ASSERT_TRUE(xr.LoadDevice("cardboard"));
  xr.MouseMoved(100, 100);  // viewer, but stereo off
  EXPECT_EQ(xr.CentreEyeLocalPose(), Pose{});

  xr.SetStereoEnabled(true);
  xr.MouseMoved(100, 0);  // right turns right
  ExpectLook(xr, {20, 0});
  xr.MouseMoved(-50, 100);  // down looks down
  ExpectLook(xr, {10, 20});

  xr.SetStereoEnabled(false);
  xr.MouseMoved(300, -300);
  xr.SetStereoEnabled(true);
  ExpectLook(xr, {10, 20});

  ASSERT_TRUE(xr.LoadDevice(""));
  EXPECT_EQ(xr.CentreEyeLocalPose(), Pose{}) << "identity while no viewer is loaded";
}

TEST(DesktopXrTest, PitchStopsShortOfStraightUpAndDownAndKeepsTheHeading) {
  DesktopXr xr;
  ASSERT_TRUE(xr.LoadDevice("cardboard"));
  xr.SetStereoEnabled(true);
  xr.MouseMoved(150, 10000);
  ExpectLook(xr, {30, DesktopXr::kPitchLimit});
  xr.MouseMoved(0, -20000);
  ExpectLook(xr, {30, -DesktopXr::kPitchLimit});
  xr.MouseMoved(0, 100);  // leaves the limit at once, no wound-up excess
  ExpectLook(xr, {30, 20 - DesktopXr::kPitchLimit});
}

TEST(DesktopXrTest, RecentringMakesTheHeadingForwardAndKeepsThePitch) {
  DesktopXr xr;
  ASSERT_TRUE(xr.LoadDevice("cardboard"));
  xr.SetStereoEnabled(true);
  xr.MouseMoved(2000, 100);  // more than a full turn
  xr.Recentre();
  ExpectLook(xr, {0, 20});
  xr.MouseMoved(-100, 0);
  ExpectLook(xr, {-20, 20});
}

}  // namespace
}  // namespace orv

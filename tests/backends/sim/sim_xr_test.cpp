#include "backends/sim/sim_xr.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orv {
namespace {

float Yaw(Quat q) { return q.Angles().y; }

TEST(SimXrTest, HeadPoseIsReportedOnlyWithADeviceAndRecentringTakesHeadingAndPosition) {
  SimXr xr;
  Pose head{{0.1f, 1.6f, 0}, Quat::Euler({0, 90, 0})};
  xr.SetHeadPose(head);
  EXPECT_EQ(xr.CentreEyeLocalPose(), Pose{});

  ASSERT_TRUE(xr.LoadDevice("cardboard"));
  EXPECT_NEAR(Yaw(xr.CentreEyeLocalPose().rotation), 90, 1e-3);

  xr.Recentre();
  Pose centred = xr.CentreEyeLocalPose();
  EXPECT_NEAR(Length(centred.position), 0, 1e-5);
  EXPECT_NEAR(AngleBetween(centred.rotation, Quat{}), 0, 0.1);

  // Turning on from there and looking down keeps the pitch: recentring is about the heading only.
  xr.SetHeadPose({head.position, Quat::Euler({20, 100, 0})});
  Vec3 angles = xr.CentreEyeLocalPose().rotation.Angles();
  EXPECT_NEAR(angles.x, 20, 1e-2);
  EXPECT_NEAR(angles.y, 10, 1e-2);
  EXPECT_EQ(xr.RecentreCount(), 1);
}

}  // namespace
}  // namespace orv

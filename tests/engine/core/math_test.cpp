/*
 * Checks rotations built from Euler angles in degrees: reading the angles back, the order in which
 * the three turns combine, and looking along a direction. Rotations are mostly judged by where
 * they carry an axis, which avoids comparing quaternion signs.
 */
#include <gtest/gtest.h>

#include "platform/math.h"

namespace orv {
namespace {

void ExpectVecNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Math, EulerReadBackIsInZeroTo360) {
  struct Case {
    Vec3 in, out;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{30, 45, 60}, {30, 45, 60}},
      {{-10, 0, 0}, {350, 0, 0}},
      {{0, -90, 0}, {0, 270, 0}},
      {{0, 360, 0}, {0, 0, 0}},
      {{0, 0, 725}, {0, 0, 5}},
      {{10, 200, 350}, {10, 200, 350}},
  };
  for (const auto& c : cases) {
    Vec3 back = Quat::Euler(c.in).Angles();
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    for (float v : {back.x, back.y, back.z}) {
      EXPECT_GE(v, 0.f);
      EXPECT_LT(v, 360.f);
    }
    // Angles near 0 and 360 are the same rotation.
    auto wrapNear = [](float a, float b) { return std::min(std::abs(a - b), 360.f - std::abs(a - b)); };
    // The distance is taken around the circle: 359.995 read back for an expected 0 counts as 0.005
    // off, not 359.995.
    EXPECT_LT(wrapNear(back.x, c.out.x), 1e-2f);
    EXPECT_LT(wrapNear(back.y, c.out.y), 1e-2f);
    EXPECT_LT(wrapNear(back.z, c.out.z), 1e-2f);
  }
}

TEST(Math, EulerOrderAppliesRollThenPitchThenYaw) {
  // Yaw 90 turns forward (+z) to +x; pitch 90 turns it down to -y.
  ExpectVecNear(Quat::Euler({0, 90, 0}) * Vec3{0, 0, 1}, {1, 0, 0});
  ExpectVecNear(Quat::Euler({90, 0, 0}) * Vec3{0, 0, 1}, {0, -1, 0});
  // Pitch first sends forward to -y, which the yaw about y leaves alone. With yaw first the result
  // would be +x.
  ExpectVecNear(Quat::Euler({90, 90, 0}) * Vec3{0, 0, 1}, {0, -1, 0});
  ExpectVecNear(Quat::Euler({0, 90, 90}) * Vec3{1, 0, 0}, {0, 1, 0});
}

TEST(Math, LookRotationFacesTheTarget) {
  // The direction is not of unit length; equal x and z parts mean a yaw of 45.
  Quat q = Quat::LookRotation({1, 0, 1});
  ExpectVecNear(q * Vec3{0, 0, 1}, Normalized({1, 0, 1}));
  ExpectVecNear(q.Angles(), {0, 45, 0});
}

}  // namespace
}  // namespace orv

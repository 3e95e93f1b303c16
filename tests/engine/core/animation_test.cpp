// Animator playback: triggers start their controller's clips by frame time on the objects the
// curves name, below the animator or one of its parents, and every trigger is still recorded.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/runtime.h"
#include "platform/content_package.h"

namespace orv {
namespace {

// Linear and step curves take one value per key. A cubic spline takes three, with the key's value
// between its two tangents, so two keys need six values.
AnimationCurve Curve(std::string target, AnimatedProperty property, CurveInterpolation interpolation,
                     std::vector<float> times, std::vector<Vec4> values) {
  return {std::move(target), property, interpolation, std::move(times), std::move(values)};
}

class AnimationTest : public testing::Test {
 protected:
  void SetUp() override {
    runtime.SetScene(std::make_unique<Scene>());
    // Root / Model (animator) / Floor: the curves name paths below Root, as a model's clips do.
    Object& root = CreateObject("Root");
    Object& model = CreateObject("Model", &root.GetTransform());
    floor = &CreateObject("Floor", &model.GetTransform()).GetTransform();
    animator = &model.AddComponent<Animator>();

    auto rise = std::make_shared<AnimationClip>();
    rise->length = 1;
    // The second rotation key is a quarter turn about y: sin 45 and cos 45 are both the root of
    // one half. No object exists at Model/Gone, so that curve must be passed over without stopping
    // the other three.
    rise->curves = {
        Curve("Model/Floor", AnimatedProperty::Position, CurveInterpolation::Linear, {0, 1}, {{0, 0, 0}, {0, 4, 0}}),
        Curve("Model/Floor", AnimatedProperty::Rotation, CurveInterpolation::Linear, {0, 1},
              {{0, 0, 0, 1}, {0, std::sqrt(0.5f), 0, std::sqrt(0.5f)}}),
        Curve("Model/Floor", AnimatedProperty::Scale, CurveInterpolation::Step, {0, 0.5f}, {{1, 1, 1}, {2, 2, 2}}),
        Curve("Model/Gone", AnimatedProperty::Position, CurveInterpolation::Linear, {0, 1}, {{0, 0, 0}, {9, 9, 9}}),
    };
    auto back = std::make_shared<AnimationClip>();
    back->length = 0.5f;
    // A spline with flat tangents eases from 4 down to 0.
    back->curves = {Curve("Model/Floor", AnimatedProperty::Position, CurveInterpolation::CubicSpline, {0, 0.5f},
                          {{}, {0, 4, 0}, {}, {}, {0, 0, 0}, {}})};
    controller = std::make_shared<AnimatorController>();
    controller->clips = {{"Rise", rise}, {"Back", back}};
    // "Broken" leads to a clip name that is not among the controller's clips.
    controller->clipByTrigger = {{"Up", "Rise"}, {"Down", "Back"}, {"Broken", "Missing"}};
  }

  void Seconds(float s) {
    // Rounding, not truncating, keeps a product just under a whole number from losing a frame;
    // Seconds(0.25f) runs 15 frames.
    for (int i = 0; i < int(std::lround(s * 60)); ++i) runtime.Frame(1.f / 60);
  }

  Runtime runtime;
  Transform* floor = nullptr;
  Animator* animator = nullptr;
  std::shared_ptr<AnimatorController> controller;
};

TEST_F(AnimationTest, ATriggerPlaysItsClipByFrameTimeAndHoldsTheLastPose) {
  animator->controller = controller;
  animator->SetTrigger("Up");
  EXPECT_TRUE(animator->Playing());
  EXPECT_EQ(animator->ClipName(), "Rise");
  // A quarter of the way through, the height is 4 * 0.25 = 1 and the turn 90 * 0.25 = 22.5
  // degrees. Blending the quaternions linearly and normalizing would give about 21.6, outside the
  // tolerance, so the angle has to advance evenly.
  Seconds(0.25f);
  EXPECT_NEAR(floor->LocalPosition().y, 1, 1e-4);
  EXPECT_NEAR(floor->LocalAngles().y, 22.5f, 1e-2);
  EXPECT_EQ(floor->LocalScale(), Vec3::One()) << "a step curve keeps its key until the next";
  // Now at 0.75 s, past the step key at 0.5 s.
  Seconds(0.5f);
  EXPECT_EQ(floor->LocalScale(), (Vec3{2, 2, 2}));
  // Time runs well past the clip's end, and the last key must be hit exactly: the position is
  // compared without a tolerance.
  Seconds(1);
  EXPECT_FALSE(animator->Playing());
  EXPECT_EQ(floor->LocalPosition(), (Vec3{0, 4, 0}));
  EXPECT_NEAR(floor->LocalAngles().y, 90, 1e-2);

  // A new trigger cuts in; the spline starts slowly and lands exactly.
  animator->SetTrigger("Down");
  // Six frames are a fifth of the clip. The flat spline is then at 4 * 0.896 = 3.58, where a
  // straight line would already be at 3.2, so the 3.5 bound tells the two apart.
  Seconds(0.1f);
  EXPECT_GT(floor->LocalPosition().y, 3.5f);
  Seconds(0.5f);
  EXPECT_EQ(floor->LocalPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(animator->triggers, (std::vector<std::string>{"Up", "Down"}));
}

TEST_F(AnimationTest, TriggersWithoutAClipAreOnlyRecorded) {
  animator->SetTrigger("Up");  // no controller yet
  animator->controller = controller;
  animator->SetTrigger("Broken");
  // Unlike "Broken", this trigger has no entry in the controller. The floor staying put also shows
  // that the earlier "Up" is not played belatedly once a controller is set.
  animator->SetTrigger("Sideways");
  Seconds(0.5f);
  EXPECT_FALSE(animator->Playing());
  EXPECT_EQ(floor->LocalPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(animator->triggers, (std::vector<std::string>{"Up", "Broken", "Sideways"}));
}

TEST_F(AnimationTest, PlaybackWaitsWhileTheAnimatorIsInactive) {
  animator->controller = controller;
  animator->SetTrigger("Up");
  animator->GetObject().SetActive(false);
  // Twice the clip's length passes here. Half a second after reactivation the height is 2, the
  // clip's midpoint, so the idle time is not made up for.
  Seconds(2);
  EXPECT_EQ(floor->LocalPosition(), (Vec3{0, 0, 0}));
  animator->GetObject().SetActive(true);
  Seconds(0.5f);
  EXPECT_NEAR(floor->LocalPosition().y, 2, 1e-4);
}

}  // namespace
}  // namespace orv

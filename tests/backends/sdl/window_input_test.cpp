/*
 * Feeds mouse buttons, motion and wheel steps to the window input and checks the touches made of
 * them. Events gather between frames and NextFrame turns them into one frame's touch list, so the
 * tests alternate the two. A left drag becomes one finger, while a right drag or the wheel becomes
 * two fingers on a level line about the pointer. Window y counts down from the top and screen y up
 * from the bottom. A table at the end covers the keys for going back and for editing text.
 */
#include "backends/sdl/window_input.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

constexpr float kHeight = 800;

struct Expected {
  int32_t id;
  TouchPhase phase;
  Vec2 position;
  Vec2 delta;
};

void ExpectTouches(const std::vector<Touch>& actual, const std::vector<Expected>& expected, const char* frame) {
  // Must stop here on a mismatch, since the loop indexes both lists. It leaves only this helper,
  // and the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size()) << frame;
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(std::string(frame) + ", touch " + std::to_string(i));
    EXPECT_EQ(actual[i].id, expected[i].id);
    EXPECT_EQ(actual[i].phase, expected[i].phase);
    EXPECT_FLOAT_EQ(actual[i].position.x, expected[i].position.x);
    EXPECT_FLOAT_EQ(actual[i].position.y, expected[i].position.y);
    EXPECT_FLOAT_EQ(actual[i].deltaPosition.x, expected[i].delta.x);
    EXPECT_FLOAT_EQ(actual[i].deltaPosition.y, expected[i].delta.y);
  }
}

class WindowInputTest : public testing::Test {
 protected:
  void SetUp() override { input.SetScreen(kHeight); }
  WindowInput input;
};

TEST_F(WindowInputTest, LeftDragIsOneFingerWithScreenPointsAndPerFrameMovement) {
  input.ButtonDown(WindowInput::Button::Left, 100, 700);  // window y down: screen y 100
  ExpectTouches(input.NextFrame(), {{0, TouchPhase::Began, {100, 100}, {}}}, "press");
  ExpectTouches(input.NextFrame(), {{0, TouchPhase::Stationary, {100, 100}, {}}}, "held still");
  // Both motions fall into one frame, so the delta runs from the last reported point: 130 - 100 =
  // 30 across and 120 - 100 = 20 up, not just the second motion's 20 and 10.
  input.Motion(110, 690);
  input.Motion(130, 680);
  ExpectTouches(input.NextFrame(), {{0, TouchPhase::Moved, {130, 120}, {30, 20}}}, "moved twice in a frame");
  // The release is 5 points on from the last motion, and the Ended touch carries that remainder.
  input.ButtonUp(WindowInput::Button::Left, 135, 680);
  ExpectTouches(input.NextFrame(), {{0, TouchPhase::Ended, {135, 120}, {5, 0}}}, "release");
  EXPECT_TRUE(input.NextFrame().empty());
}

TEST_F(WindowInputTest, AClickWithinOneFrameStillBeginsAndEndsInTwoFrames) {
  input.ButtonDown(WindowInput::Button::Left, 50, 50);
  // The release arrives before a frame has shown the press. It has to wait for the next frame, or
  // the touch would end without having begun.
  input.ButtonUp(WindowInput::Button::Left, 50, 50);
  ExpectTouches(input.NextFrame(), {{0, TouchPhase::Began, {50, 750}, {}}}, "press");
  ExpectTouches(input.NextFrame(), {{0, TouchPhase::Ended, {50, 750}, {}}}, "release");
  EXPECT_TRUE(input.NextFrame().empty());
}

TEST_F(WindowInputTest, RightDragUpSpreadsTwoFingersAboutThePointer) {
  input.ButtonDown(WindowInput::Button::Right, 400, 400);
  float half = WindowInput::kPinchSpan / 2;
  ExpectTouches(input.NextFrame(),
                {{0, TouchPhase::Began, {400 - half, 400}, {}}, {1, TouchPhase::Began, {400 + half, 400}, {}}}, "press");
  // Each finger moves out by half the drag, 20 points, so the gap grows by 40. The centre stays
  // where the button went down, at y 400, although the pointer has moved on.
  input.Motion(400, 360);  // 40 points up
  ExpectTouches(input.NextFrame(),
                {{0, TouchPhase::Moved, {380 - half, 400}, {-20, 0}}, {1, TouchPhase::Moved, {420 + half, 400}, {20, 0}}},
                "drag up");
  input.ButtonDown(WindowInput::Button::Left, 10, 10);  // ignored while pinching
  input.ButtonUp(WindowInput::Button::Right, 400, 360);
  // Two touches, not three: the left press made no finger of its own, and the empty frame
  // afterwards shows that it was not kept for later either.
  auto last = input.NextFrame();
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[0].phase, TouchPhase::Ended);
  EXPECT_EQ(last[1].phase, TouchPhase::Ended);
  EXPECT_TRUE(input.NextFrame().empty());
}

TEST_F(WindowInputTest, WheelPinchesAndLiftsAfterQuietFrames) {
  // One wheel step closes the gap by kWheelStep, half of it from each finger. The first frame
  // shows the fingers at their starting distance and the second the movement, so the touches begin
  // before they move.
  input.Wheel(-1, 400, 400);  // wheel down: fingers close in
  float half = WindowInput::kPinchSpan / 2;
  float step = WindowInput::kWheelStep / 2;
  ExpectTouches(input.NextFrame(),
                {{0, TouchPhase::Began, {400 - half, 400}, {}}, {1, TouchPhase::Began, {400 + half, 400}, {}}}, "start");
  ExpectTouches(input.NextFrame(),
                {{0, TouchPhase::Moved, {400 - half + step, 400}, {step, 0}},
                 {1, TouchPhase::Moved, {400 + half - step, 400}, {-step, 0}}},
                "first step");
  int frames = 0;
  // The break comes before the increment, so frames counts the still frames alone: the fingers
  // lift in frame kWheelIdleFrames after the step. The limit of 100 ends the loop if they never
  // lift.
  for (; frames < 100; ++frames) {
    auto touches = input.NextFrame();
    ASSERT_EQ(touches.size(), 2u);
    if (touches[0].phase == TouchPhase::Ended) break;
    EXPECT_EQ(touches[0].phase, TouchPhase::Stationary);
  }
  EXPECT_EQ(frames, WindowInput::kWheelIdleFrames - 1);
  EXPECT_TRUE(input.NextFrame().empty());
}

TEST_F(WindowInputTest, DenseScreensScalePointsToPixels) {
  // The height is in pixels and the pointer in points, with 2 pixels to a point. Point (100, 100)
  // becomes x 200 and y 1600 - 200 = 1400.
  input.SetScreen(1600, 2);
  input.ButtonDown(WindowInput::Button::Left, 100, 100);
  ExpectTouches(input.NextFrame(), {{0, TouchPhase::Began, {200, 1400}, {}}}, "press");
}

TEST(Keys, EscapeIsTheBackKeyAndEditingKeysGoToTheField) {
  struct Case {
    SDL_Keycode key;
    bool control;
    bool back;
    std::optional<EditKey> edit;
  };
  // The two rows for the A key differ in the control flag alone: with it the key selects all,
  // without it the key is no editing key. An empty optional stands for "not an editing key".
  const Case cases[] = {
      {SDLK_ESCAPE, false, true, std::nullopt},         {SDLK_AC_BACK, false, true, std::nullopt},
      {SDLK_BACKSPACE, false, false, EditKey::Backspace}, {SDLK_DELETE, false, false, EditKey::Delete},
      {SDLK_LEFT, false, false, EditKey::Left},           {SDLK_HOME, false, false, EditKey::Home},
      {SDLK_RETURN, false, false, EditKey::Enter},        {SDLK_KP_ENTER, false, false, EditKey::Enter},
      {SDLK_a, true, false, EditKey::SelectAll},          {SDLK_a, false, false, std::nullopt},
      {SDLK_SPACE, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsBackKey(c.key), c.back) << "key code " << c.key;
    EXPECT_EQ(EditKeyOf(c.key, c.control), c.edit) << "key code " << c.key;
  }
}

}  // namespace
}  // namespace orv

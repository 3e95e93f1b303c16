// The VR pointer against world canvases laid out in code: enter and exit as the view centre
// moves over controls, the nearest canvas first, one control's parts counting as one, and the
// pointer off while its reticle is hidden.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "platform/ui.h"
#include "platform/xr.h"

namespace orv {
namespace {

// A test lays out controls, turns the eye with Look, which runs one frame, and reads what the
// triggers recorded through Events. The pointers below refer to objects made in SetUp and are not
// owned here.
class GazePointerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The scene is set before the first CreateObject, which is given no scene and has to find one
    // through the runtime.
    runtime.SetScene(std::make_unique<Scene>());
    eye = &CreateObject("Eye");
    camera = &eye->AddComponent<Camera>();
    pointer = &eye->AddComponent<GazePointer>();
    reticle = &CreateObject("Reticle", &eye->GetTransform());
    // Two metres ahead is the reticle's own distance, to which it must return when the gaze meets
    // nothing.
    reticle->GetTransform().SetLocalPosition({0, 0, 2});
    pointer->reticle = reticle;
  }

  // A world canvas of 200 x 100 units at 0.01 m a unit, facing the eye from `distance` metres
  // at `yaw` degrees, with one control filling it whose enter and exit are recorded.
  Object& Control(const std::string& name, float yaw, float distance) {
    Object& canvas = CreateObject(name + "Canvas", nullptr, true);
    canvas.AddComponent<Canvas>().worldSpace = true;
    // At 0.01 the panel is 2 m x 1 m. From 4 m it reaches atan(1/4), about 14 degrees, to either
    // side, so a control at yaw -40 covers about -54 to -26.
    canvas.GetPanelRect()->size = {200, 100};
    Transform& t = canvas.GetTransform();
    t.SetRotation(Quat::Euler({0, yaw, 0}));
    // Forward depends on the rotation, so the rotation has to be set first.
    t.SetPosition(t.Forward() * distance);
    t.SetLocalScale({0.01f, 0.01f, 0.01f});
    Object& control = Element(canvas, name, {0, 0}, {200, 100});
    auto& trigger = control.AddComponent<EventTrigger>();
    trigger.Add(PointerEventType::Enter, [this, name] { events.push_back("enter " + name); });
    trigger.Add(PointerEventType::Exit, [this, name] { events.push_back("exit " + name); });
    return control;
  }

  static Object& Element(Object& parent, const std::string& name, Vec2 position, Vec2 size) {
    Object& o = CreateObject(name, &parent.GetTransform(), true);
    o.GetPanelRect()->offset = position;
    o.GetPanelRect()->size = size;
    // The image is what the gaze can hit; its hitTarget flag takes it out again.
    o.AddComponent<Image>();
    return o;
  }

  void Look(float yaw, float pitch = 0) {
    eye->GetTransform().SetRotation(Quat::Euler({pitch, yaw, 0}));
    runtime.Frame(1.f / 60);
  }

  // Reading also empties the list, so each check sees just the events since the previous one.
  std::vector<std::string> Events() { return std::exchange(events, {}); }

  Runtime runtime;
  Object* eye = nullptr;
  Camera* camera = nullptr;
  GazePointer* pointer = nullptr;
  Object* reticle = nullptr;
  std::vector<std::string> events;
};

TEST_F(GazePointerTest, EnterAndExitFollowTheCentreOfTheView) {
  Control("Left", -40, 4);
  Control("Right", 40, 4);
  Look(-40);
  EXPECT_EQ(Events(), (std::vector<std::string>{"enter Left"}));
  Look(-38);
  EXPECT_EQ(Events(), std::vector<std::string>{}) << "still on the same control";
  Look(40);
  // Comparing whole lists also fixes the order: the old control is left before the new one is
  // entered.
  EXPECT_EQ(Events(), (std::vector<std::string>{"exit Left", "enter Right"}));
  Look(0);
  EXPECT_EQ(Events(), (std::vector<std::string>{"exit Right"}));
  Look(180);
  EXPECT_EQ(Events(), std::vector<std::string>{}) << "nothing behind the eye";
}

TEST_F(GazePointerTest, TheNearestCanvasAlongTheRayWinsAndTheReticleMarksIt) {
  // The far canvas is made first, so choosing by order of creation would give the wrong one.
  Control("Far", 0, 6);
  Control("Near", 0, 3);
  Look(0);
  EXPECT_EQ(Events(), (std::vector<std::string>{"enter Near"}));
  EXPECT_EQ(pointer->Target()->Name(), "Near");
  EXPECT_NEAR(reticle->GetTransform().Position().z, 3, 0.05);
  Look(90);
  // The eye now looks along x, so the distance is measured as a length and not as z.
  EXPECT_NEAR(Length(reticle->GetTransform().Position()), 2, 1e-4) << "back at its own distance";
}

TEST_F(GazePointerTest, PartsOfOneControlAreOneTargetAndVisualsThatTakeNoRaysAreSeenThrough) {
  Object& control = Control("Button", 0, 4);
  Object& label = Element(control, "Label", {0, 0}, {100, 50});
  Object& fill = Element(control, "Fill", {0, 0}, {200, 100});
  fill.GetComponent<Image>()->hitTarget = false;
  Look(0);
  EXPECT_EQ(Events(), (std::vector<std::string>{"enter Button"}));
  // What the ray hits changes from the label to the button's own image, which must not count as an
  // exit and a new enter.
  label.SetActive(false);
  Look(0.5f);
  EXPECT_EQ(Events(), std::vector<std::string>{});
  EXPECT_EQ(pointer->Target(), &control);
}

TEST_F(GazePointerTest, AHiddenReticleOrAnotherCamerasCanvasTakesNoGaze) {
  Object& control = Control("Button", 0, 4);
  Look(0);
  EXPECT_EQ(Events(), (std::vector<std::string>{"enter Button"}));
  reticle->SetActive(false);
  Look(0);
  EXPECT_EQ(Events(), (std::vector<std::string>{"exit Button"}));
  // No frame runs before the canvas changes camera, so the next Look sees both changes together.
  reticle->SetActive(true);

  Object& other = CreateObject("OtherEye");
  control.GetTransform().Parent()->GetObject().GetComponent<Canvas>()->camera = other.AddComponent<Camera>();
  Look(0);
  EXPECT_EQ(Events(), std::vector<std::string>{});
  control.GetTransform().Parent()->GetObject().GetComponent<Canvas>()->camera = camera;
  Look(0);
  EXPECT_EQ(Events(), (std::vector<std::string>{"enter Button"}));
  // No Look follows: the exit has to come from the deactivation itself, not from a later frame.
  eye->SetActive(false);
  EXPECT_EQ(Events(), (std::vector<std::string>{"exit Button"})) << "deactivating the pointer leaves the control";
}

}  // namespace
}  // namespace orv

/*
 * Checks which elements lie under a screen point, which object receives a pointer event, and how
 * touches become Enter, Down, Up, Click and Exit. ElementsUnder gives the hits front-most first;
 * an event sent to one of them climbs through its parents until an object handles that type.
 * DispatchTouches joins the two and carries the pressed control from one call to the next, so a
 * touch's phases have to be sent in order.
 */
#include "engine/ui/ui_pointer.h"

#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_test_support.h"

namespace orv {
namespace {

class UiPointerTest : public test::UiTest {
 protected:
  // The Image makes the panel a hit target; a bare panel or one with a Text is not hit.
  Object& MakeImage(Object& parent, std::string name, Vec2 position, Vec2 size) {
    Object& o = MakePanel(parent, std::move(name), position, size);
    o.AddComponent<Image>();
    return o;
  }

  static std::vector<std::string> Names(const std::vector<Object*>& objects) {
    std::vector<std::string> names;
    for (Object* o : objects) names.push_back(o->Name());
    return names;
  }

  // Dispatches directly, without running a frame. The constant id ties successive calls together
  // as one finger.
  void Touching(TouchPhase phase, Vec2 position) {
    runtime.Input().touches = {Touch{.id = 1, .position = position, .phase = phase}};
    DispatchTouches(runtime.GetScene());
  }
};

// The screen is 1000 x 2000 at scale 1, so canvas centres are at (500, 1000).
TEST_F(UiPointerTest, ElementsUnderListsFrontMostFirstAndSkipsWhatCannotBeHit) {
  Object& back = MakeCanvas("back", 0);
  Object& panel = MakeImage(back, "panel", {0, 0}, {400, 400});
  MakeImage(panel, "first", {0, 0}, {100, 100});
  // A later sibling lies in front of an earlier one, and both lie in front of their parent.
  MakeImage(panel, "second", {10, 0}, {100, 100});
  MakePanel(panel, "label", {0, 0}, {100, 100}).AddComponent<Text>();  // no hit target
  MakeImage(panel, "inactive", {0, 0}, {100, 100}).SetActive(false);
  MakeImage(panel, "elsewhere", {180, 0}, {100, 100});
  Object& passing = MakeImage(panel, "passing", {0, 0}, {100, 100});
  // The group takes its own object and everything below it out of the hits.
  passing.AddComponent<PanelGroup>().blocksInput = false;
  MakeImage(passing, "belowPassing", {0, 0}, {100, 100});
  MakeImage(MakeCanvas("front", 2), "overlay", {0, 0}, {50, 50});
  MakeImage(MakeCanvas("middle", 1), "middleImage", {0, 0}, {50, 50});
  // A world canvas is not matched against screen coordinates, so its image at (500, 1000) is
  // missing from the list although order 5 is the highest.
  Object& world = MakeCanvas("world", 5);
  world.GetComponent<Canvas>()->worldSpace = true;
  MakeImage(world, "worldImage", {500, 1000}, {50, 50});

  EXPECT_EQ(Names(ElementsUnder({500, 1000})),
            (std::vector<std::string>{"overlay", "middleImage", "second", "first", "panel"}));
  // "elsewhere" spans x from 630 to 730 and the panel from 300 to 700, so 690 is inside both.
  EXPECT_EQ(Names(ElementsUnder({690, 1000})), (std::vector<std::string>{"elsewhere", "panel"}));
  EXPECT_TRUE(ElementsUnder({10, 10}).empty());
}

TEST_F(UiPointerTest, EventsGoToTheFirstObjectUpThePartsThatHandlesThem) {
  Object& canvas = MakeCanvas();
  auto& canvasTrigger = canvas.AddComponent<EventTrigger>();
  Object& buttonObject = MakeImage(canvas, "button", {}, {100, 100});
  auto& button = buttonObject.AddComponent<Button>();
  Object& icon = MakeImage(buttonObject, "icon", {}, {50, 50});
  auto& iconTrigger = icon.AddComponent<EventTrigger>();

  std::vector<std::string> log;
  button.onClick.AddListener([&] { log.push_back("button click"); });
  canvasTrigger.Add(PointerEventType::Down, [&] { log.push_back("canvas down"); });
  canvasTrigger.Add(PointerEventType::Click, [&] { log.push_back("canvas click"); });
  // Several entries in a row keep their listeners.
  for (auto type : {PointerEventType::Enter, PointerEventType::Exit, PointerEventType::Up})
    iconTrigger.Add(type, [&log, type] { log.push_back("icon " + std::string(EnumName(type))); });

  // Each type looks for its receiver separately. Down passes the icon's trigger, which has no
  // entry for it, and the button, and ends at the canvas. Click stops at the button, so the
  // canvas's own click entry is not called.
  for (auto type : {PointerEventType::Enter, PointerEventType::Down, PointerEventType::Up, PointerEventType::Click,
                    PointerEventType::Exit})
    SendPointerEvent(icon, type);
  EXPECT_EQ(log, (std::vector<std::string>{"icon Enter", "canvas down", "icon Up", "button click", "icon Exit"}));

  EXPECT_EQ(PointerHandlerOf(icon, PointerEventType::Click), &buttonObject);
  // The canvas has a trigger but no Enter entry, and the icon below the button is not searched, so
  // there is no handler.
  EXPECT_EQ(PointerHandlerOf(buttonObject, PointerEventType::Enter), nullptr);
}

TEST_F(UiPointerTest, TouchClicksOnlyWhenReleasedOverThePressedControl) {
  Object& canvas = MakeCanvas();
  Object& buttonObject = MakeImage(canvas, "button", {}, {100, 100});
  auto& button = buttonObject.AddComponent<Button>();
  MakeImage(buttonObject, "icon", {}, {50, 50});
  MakeImage(canvas, "other", {300, 0}, {100, 100});
  auto& trigger = buttonObject.AddComponent<EventTrigger>();
  std::vector<std::string> log;
  button.onClick.AddListener([&] { log.push_back("click"); });
  for (auto type : {PointerEventType::Enter, PointerEventType::Exit, PointerEventType::Down, PointerEventType::Up})
    trigger.Add(type, [&log, type] { log.push_back(std::string(EnumName(type))); });

  Touching(TouchPhase::Began, {500, 1000});  // on the icon, which belongs to the button
  // The icon ends at x = 525 and the button at 550. Press and release hit different elements, but
  // both lead up to the same button, so it is a click.
  Touching(TouchPhase::Ended, {540, 1000});  // on the button beside the icon
  EXPECT_EQ(log, (std::vector<std::string>{"Enter", "Down", "Up", "click", "Exit"}));

  log.clear();
  Touching(TouchPhase::Began, {500, 1000});
  // This is the centre of "other". Exit comes as soon as the finger leaves, while Up still goes to
  // the control that was pressed, without a click.
  Touching(TouchPhase::Moved, {800, 1000});
  Touching(TouchPhase::Ended, {800, 1000});
  EXPECT_EQ(log, (std::vector<std::string>{"Enter", "Down", "Exit", "Up"}));

  log.clear();
  Touching(TouchPhase::Began, {500, 1000});
  // A lost finger must still give Up and Exit, or the button would stay pressed, but it is no
  // click.
  runtime.Input().touches.clear();  // the finger vanished without ending
  DispatchTouches(runtime.GetScene());
  EXPECT_EQ(log, (std::vector<std::string>{"Enter", "Down", "Up", "Exit"}));
}

// A camera with a 60 degree vertical view on the 1000 x 2000 screen sees, 10 m ahead, 5.77 m of
// height and 2.89 m of width; a point 1 m right and 2 m up there is drawn at (673.2, 1346.4).
TEST_F(UiPointerTest, WorldCanvasesAreHitAlongTheRayOfTheCameraThatDrawsThem) {
  Object& back = CreateObject("Back");
  Camera& backCamera = back.AddComponent<Camera>();
  Object& main = CreateObject("Main");
  // The greater depth makes this the camera for world canvases that name none; the back camera
  // faces another way.
  main.AddComponent<Camera>().depth = 1;
  Transform& eye = main.GetTransform();
  eye.SetPosition({0, 1, 0});
  eye.SetRotation(Quat::Euler({0, 90, 0}));

  // Canvases facing the camera at 0.01 m a unit, whose root takes no hits.
  auto worldButton = [&](const std::string& name, float distance, float size) -> Object& {
    Object& canvas = CreateObject(name + "Canvas", nullptr, true);
    canvas.AddComponent<Canvas>().worldSpace = true;
    canvas.GetPanelRect()->size = {1000, 1000};
    Transform& t = canvas.GetTransform();
    // The offset grows with the distance: 1 right and 2 up at 10 m, 2 and 4 at 20 m. Both centres
    // therefore lie on one ray and share a screen point.
    float k = distance / 10;
    t.SetPosition(eye.Position() + eye.Forward() * distance + eye.Right() * k + eye.Up() * (2 * k));
    t.SetRotation(eye.Rotation());
    // At this scale the 200-unit button is 2 m wide and the 50-unit one 0.5 m.
    t.SetLocalScale({0.01f, 0.01f, 0.01f});
    return MakeImage(canvas, name, {}, {size, size});
  };
  worldButton("far", 20, 200);
  Object& nearButton = worldButton("near", 10, 50);
  constexpr Vec2 kCentre{673.2f, 1346.4f};

  EXPECT_EQ(Names(ElementsUnder(kCentre)), (std::vector<std::string>{"near", "far"}));
  // The near button spans 87 pixels, the far one (2 m at 20 m) 173.
  for (Vec2 off : {Vec2{60, 0}, Vec2{-60, 0}, Vec2{0, 60}, Vec2{0, -60}})
    EXPECT_EQ(Names(ElementsUnder(kCentre + off)), (std::vector<std::string>{"far"})) << off.x << ", " << off.y;
  // Half the spans are about 43 and 87 pixels, so 60 off the centre misses the near button but not
  // the far one, and 120 misses both.
  EXPECT_TRUE(ElementsUnder(kCentre + Vec2{0, 120}).empty());

  // Panel positions count from the canvas centre, so the screen point is shifted by (500, 1000).
  MakeImage(MakeCanvas("screen"), "overlay", kCentre - Vec2{500, 1000}, {20, 20});
  Object& under = MakeCanvas("under", 20);
  // Puts the canvas behind the world ones in spite of its order of 20.
  under.GetComponent<Canvas>()->behindWorld = true;
  MakeImage(under, "backdrop", {}, {1000, 2000});
  EXPECT_EQ(Names(ElementsUnder(kCentre)), (std::vector<std::string>{"overlay", "near", "far", "backdrop"}));

  // A canvas with its own camera is hit through that one alone. The near button drops out while
  // the far one still uses the main camera.
  nearButton.GetTransform().Parent()->GetObject().GetComponent<Canvas>()->camera = &backCamera;
  EXPECT_EQ(Names(ElementsUnder(kCentre)), (std::vector<std::string>{"overlay", "far", "backdrop"}))
      << "the back camera looks elsewhere";
}

TEST_F(UiPointerTest, TouchClicksAWorldCanvasButton) {
  CreateObject("Camera").AddComponent<Camera>();
  Object& canvas = CreateObject("World", nullptr, true);
  canvas.AddComponent<Canvas>().worldSpace = true;
  // The camera stays at the origin looking along +z, so the canvas centre falls on the middle of
  // the screen, (500, 1000).
  canvas.GetTransform().SetPosition({0, 0, 5});
  canvas.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
  int clicks = 0;
  MakeImage(canvas, "move", {}, {50, 50}).AddComponent<Button>().onClick.AddListener([&] { ++clicks; });

  Touching(TouchPhase::Began, {500, 1000});
  Touching(TouchPhase::Ended, {500, 1000});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace orv

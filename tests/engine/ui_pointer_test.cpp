/*
 * Checks which objects a screen point hits and which objects then receive the pointer events. The
 * tests build small canvases in code, then either call RaycastUI and SendPointerEvent directly or
 * put one touch into the runtime's input and run DispatchTouches. Listeners append to a log, so
 * each comparison covers the order of the events as well as their presence. A touch sequence
 * depends on what earlier dispatches left behind, so its phases must be sent in order.
 */
#include "engine/ui_pointer.h"

#include "engine/ui_event_system.h"
#include "ui_test_support.h"

namespace orv {
namespace {

class UiPointerTest : public test::UiTest {
 protected:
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

  // Replaces the whole touch list with one touch whose id stays 1, so successive calls read as the
  // same finger. It dispatches directly, without running a frame.
  void Touching(TouchPhase phase, Vec2 position) {
    runtime.Input().touches = {Touch{.id = 1, .position = position, .phase = phase}};
    DispatchTouches(runtime.GetScene());
  }
};

// The screen is 1000 x 2000 at scale 1, so canvas centres are at (500, 1000).
TEST_F(UiPointerTest, RaycastListsFrontMostFirstAndSkipsWhatCannotBeHit) {
  Object& back = MakeCanvas("back", 0);
  Object& panel = MakeImage(back, "panel", {0, 0}, {400, 400});
  MakeImage(panel, "first", {0, 0}, {100, 100});
  MakeImage(panel, "second", {10, 0}, {100, 100});
  MakePanel(panel, "label", {0, 0}, {100, 100}).AddComponent<Text>();  // no raycast target
  MakeImage(panel, "inactive", {0, 0}, {100, 100}).SetActive(false);
  // Centred at x 680, it spans 630 to 730. The ray at 690 meets it and also the panel, which spans
  // 300 to 700, while the ray at 500 misses it.
  MakeImage(panel, "elsewhere", {180, 0}, {100, 100});
  Object& passing = MakeImage(panel, "passing", {0, 0}, {100, 100});
  // Takes the whole group out of the hit test: neither this object nor its child belowPassing
  // appears in the expected list.
  passing.AddComponent<CanvasGroup>().blocksRaycasts = false;
  MakeImage(passing, "belowPassing", {0, 0}, {100, 100});
  MakeImage(MakeCanvas("front", 2), "overlay", {0, 0}, {50, 50});
  MakeImage(MakeCanvas("middle", 1), "middleImage", {0, 0}, {50, 50});
  Object& world = MakeCanvas("world", 5);
  // With order 5 this canvas would head the list if it counted. Its image sits at (500, 1000), the
  // very point that is tested, and must still be absent.
  world.GetComponent<Canvas>()->worldSpace = true;
  MakeImage(world, "worldImage", {500, 1000}, {50, 50});

  // Canvases come in falling order 2, 1, 0. Inside one canvas the later sibling precedes the
  // earlier, and children precede their parent, so "second" comes before "first" and the panel is
  // last.
  EXPECT_EQ(Names(RaycastUI({500, 1000})),
            (std::vector<std::string>{"overlay", "middleImage", "second", "first", "panel"}));
  EXPECT_EQ(Names(RaycastUI({690, 1000})), (std::vector<std::string>{"elsewhere", "panel"}));
  EXPECT_TRUE(RaycastUI({10, 10}).empty());
}

TEST_F(UiPointerTest, EventsGoToTheFirstObjectUpThePartsThatHandlesThem) {
  Object& canvas = MakeCanvas();
  auto& canvasTrigger = canvas.AddComponent<EventTrigger>();
  Object& buttonObject = MakeImage(canvas, "button", {}, {100, 100});
  // The button takes Click but not Down: in the expected log Down climbs past it to the canvas,
  // while Click stops here and "canvas click" is never logged.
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

  for (auto type : {PointerEventType::Enter, PointerEventType::Down, PointerEventType::Up, PointerEventType::Click,
                    PointerEventType::Exit})
    SendPointerEvent(icon, type);
  EXPECT_EQ(log, (std::vector<std::string>{"icon Enter", "canvas down", "icon Up", "button click", "icon Exit"}));

  EXPECT_EQ(PointerHandlerOf(icon, PointerEventType::Click), &buttonObject);
  // The search only goes upwards. The icon's Enter entry lies below the starting object, and
  // neither the button nor the canvas has one, so nothing is found.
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
  // 40 to the right of the centre is inside the button's half width of 50 but outside the icon's
  // 25. Press and release hit different objects, and the click counts because both lead to the
  // same handler.
  Touching(TouchPhase::Ended, {540, 1000});  // on the button beside the icon
  EXPECT_EQ(log, (std::vector<std::string>{"Enter", "Down", "Up", "click", "Exit"}));

  log.clear();
  Touching(TouchPhase::Began, {500, 1000});
  // x 800 is the centre of "other", so the finger leaves the button while still down. Exit comes
  // at once, Up still goes to the pressed control, and no click follows.
  Touching(TouchPhase::Moved, {800, 1000});
  Touching(TouchPhase::Ended, {800, 1000});
  EXPECT_EQ(log, (std::vector<std::string>{"Enter", "Down", "Exit", "Up"}));

  log.clear();
  Touching(TouchPhase::Began, {500, 1000});
  runtime.Input().touches.clear();  // the finger vanished without ending
  // With no touch left to report, the dispatch has to close the press it remembers: Up and Exit
  // arrive, but no click.
  DispatchTouches(runtime.GetScene());
  EXPECT_EQ(log, (std::vector<std::string>{"Enter", "Down", "Up", "Exit"}));
}

}  // namespace
}  // namespace orv

// Fingers and the pointer on the interface: taps and presses of controls, gestures over frames,
// pointer events and the mouse wheel.
#include <cmath>
#include <map>

#include "engine/core/runtime.h"
#include "engine/ui/ui_pointer.h"
#include "engine/ui/ui_scroll.h"
#include "engine/ui/ui_text_entry.h"
#include "host/script_commands.h"

namespace orv::script {
namespace {

// The first of button, toggle and input field on the object wins, the order press uses too; null
// when it has none.
Control* ControlOf(Object& o) {
  if (auto* button = o.GetComponent<Button>()) return button;
  if (auto* toggle = o.GetComponent<Toggle>()) return toggle;
  return o.GetComponent<InputField>();
}

// Rounded to whole pixels for messages: 12.6, 40.2 reads (13, 40).
std::string Describe(Vec2 point) {
  return "(" + std::to_string(std::lround(point.x)) + ", " + std::to_string(std::lround(point.y)) + ")";
}

// A finger's tap at a point, given what lies under it: the front-most element takes the click
// (and a text field there the focus).
void Tap(Vec2 point, const std::vector<Object*>& hits) {
  // Editing hears of the press before the click goes out, and hears of it with null when nothing
  // lies under the point, so a tap beside everything counts too.
  if (HasCurrentScene()) PressedForEditing(CurrentScene(), hits.empty() ? nullptr : hits.front());
  if (!hits.empty()) SendPointerEvent(*hits.front(), PointerEventType::Click, point);
}

// Fingers down at the starts, moved by `step` (x, y per finger) in each of `frames` frames, then up.
std::string Gesture(ScriptRunner& runner, const std::vector<std::vector<float>>& starts, std::vector<float> step, int frames) {
  // Plays the fingers straight into the runtime's touch list and takes frames + 2 frames: one
  // Began, then the moves, then one Ended. step holds two numbers per start, so finger 1 uses
  // step[2] and step[3].
  auto& touches = Runtime::Current().Input().touches;
  touches.clear();
  for (size_t i = 0; i < starts.size(); ++i)
    touches.push_back({int32_t(i), {starts[i][0], starts[i][1]}, {}, TouchPhase::Began});
  runner.Frames(1);
  for (int f = 0; f < frames; ++f) {
    for (size_t i = 0; i < touches.size(); ++i) {
      Vec2 delta{step[2 * i], step[2 * i + 1]};
      touches[i].position = touches[i].position + delta;
      touches[i].deltaPosition = delta;
      touches[i].phase = TouchPhase::Moved;
    }
    runner.Frames(1);
  }
  for (auto& t : touches) {
    // Fingers lift where the last move left them, so the delta goes back to zero.
    t.deltaPosition = {};
    t.phase = TouchPhase::Ended;
  }
  runner.Frames(1);
  // Cleared only after a frame has run with Ended; left in, the fingers would be there in the next
  // frame too.
  touches.clear();
  return {};
}

// A finger's tap at the centre of what the control shows on the screen, through the hit test.
std::string Click(const std::vector<std::string>& args) {
  std::string error;
  if (args.size() != 1) return ScriptRunner::kWrongUsage;
  Object* o = ObjectAt(args[0], &error);
  if (!o) return error;
  Control* control = ControlOf(*o);
  if (!control) return args[0] + " is not a button, toggle or input field";
  // An inactive or refusing control is turned down before any touch is sent.
  if (!o->ActiveInTree() || !control->AcceptsInput()) return NotClickable(args[0], *o, *control);
  auto centre = VisibleCentre(*o);
  if (!centre) return args[0] + " is not clickable: nothing of it is on the screen";
  // What the finger meets may take the tap and pass it on (a touch surface over buttons), so
  // the control's own count of presses tells whether it was reached.
  auto hits = ElementsUnder(*centre);
  // Worked out before the tap, because the click may remove the objects it would ask about.
  bool front = !hits.empty() && PointerHandlerOf(*hits.front(), PointerEventType::Click) == o;
  // Tells after the tap whether the control still exists. If it does, a higher count of presses
  // shows that the click arrived; if the click removed it, the count is gone and front decides.
  Ref<Control> watched(control);
  uint32_t before = control->presses;
  Tap(*centre, hits);
  if (watched ? watched->presses > before : front) return {};
  return args[0] + " is not clickable: a finger at its centre " + Describe(*centre) + " touches " +
         (hits.empty() ? std::string("nothing that takes a touch") : hits.front()->Path());
}

}  // namespace

// drag, pinch and wheel run frames; the others act at once and leave the frames to the script's
// next commands.
void AddTouchCommands(ScriptRunner& runner) {
  runner.AddCommand("click", "click PATH", Click);
  runner.AddCommand("press", "press PATH", [&runner](const std::vector<std::string>& args) -> std::string {
    std::string error;
    if (args.size() != 1) return ScriptRunner::kWrongUsage;
    Object* o = ObjectAt(args[0], &error);
    if (!o) return error;
    // No hit test here: press calls the control directly, where click goes through what lies under
    // the finger.
    if (auto* button = o->GetComponent<Button>()) return button->Press() ? "" : NotClickable(args[0], *o, *button);
    if (auto* toggle = o->GetComponent<Toggle>()) return toggle->Press() ? "" : NotClickable(args[0], *o, *toggle);
    if (auto* field = o->GetComponent<InputField>()) return field->Press() ? "" : NotClickable(args[0], *o, *field);
    return args[0] + " is not a button, toggle or input field";
  });
  runner.AddCommand("tap", "tap X Y", [&runner](const std::vector<std::string>& args) -> std::string {
    if (args.size() != 2) return ScriptRunner::kWrongUsage;
    auto x = Number(args[0]), y = Number(args[1]);
    if (!x || !y) return "tap takes a screen point";
    Vec2 point{float(*x), float(*y)};
    // Succeeds whatever lies there, even nothing; click is the verb that checks its goal.
    Tap(point, ElementsUnder(point));
    return {};
  });
  runner.AddCommand("drag", "drag DX DY FRAMES [X Y]", [&runner](const std::vector<std::string>& args) -> std::string {
    if (args.size() != 3 && args.size() != 5) return ScriptRunner::kWrongUsage;
    auto dx = Number(args[0]), dy = Number(args[1]), n = Number(args[2]);
    if (!dx || !dy || !n || *n < 1) return "drag takes two distances in pixels and a number of frames";
    Vec2 screen = Runtime::Current().ScreenSize();
    std::vector<float> start{screen.x / 2, screen.y / 2};
    if (args.size() == 5) {
      auto x = Number(args[3]), y = Number(args[4]);
      if (!x || !y) return "drag's start point is two numbers";
      start = {float(*x), float(*y)};
    }
    // DX and DY are the whole way, shared over the frames: drag 0 300 10 moves 30 pixels a frame
    // for ten frames.
    return Gesture(runner, {start}, {float(*dx / *n), float(*dy / *n)}, int(*n));
  });
  runner.AddCommand("pinch", "pinch D FRAMES", [&runner](const std::vector<std::string>& args) -> std::string {
    if (args.size() != 2) return ScriptRunner::kWrongUsage;
    auto d = Number(args[0]), n = Number(args[1]);
    if (!d || !n || *n < 1) return "pinch takes a distance in pixels and a number of frames";
    Vec2 screen = Runtime::Current().ScreenSize();
    // Half of a frame's share for each finger; they start 200 pixels apart. pinch 60 10 moves each
    // 3 pixels outwards a frame, so they end 260 apart. A negative D brings them together.
    float half = float(*d / *n / 2);
    return Gesture(runner, {{screen.x / 2 - 100, screen.y / 2}, {screen.x / 2 + 100, screen.y / 2}}, {-half, 0, half, 0}, int(*n));
  });
  runner.AddCommand("pointer", "pointer enter|exit|down|up|click PATH", [&runner](const std::vector<std::string>& args) -> std::string {
    std::string error;
    static const std::map<std::string, PointerEventType> types{{"enter", PointerEventType::Enter},
                                                               {"exit", PointerEventType::Exit},
                                                               {"down", PointerEventType::Down},
                                                               {"up", PointerEventType::Up},
                                                               {"click", PointerEventType::Click}};
    if (args.size() != 2 || !types.count(args[0])) return ScriptRunner::kWrongUsage;
    Object* o = ObjectAt(args[1], &error);
    if (!o) return error;
    // One event straight to the object, with no point given and no hit test here.
    SendPointerEvent(*o, types.at(args[0]));
    return {};
  });
  runner.AddCommand("wheel", "wheel X Y STEPS", [&runner](const std::vector<std::string>& args) -> std::string {
    if (args.size() != 3) return ScriptRunner::kWrongUsage;
    auto x = Number(args[0]), y = Number(args[1]), steps = Number(args[2]);
    if (!x || !y || !steps) return "wheel takes a screen point and a number of steps";
    if (!HasCurrentScene()) return {};
    // A point over no scroll view is no error; the frame runs all the same.
    if (ScrollView* view = ScrollViewAt(CurrentScene(), {float(*x), float(*y)})) view->Wheel(float(*steps));
    runner.Frames(1);
    return {};
  });
  runner.AddCommand("toggle", "toggle PATH on|off", [&runner](const std::vector<std::string>& args) -> std::string {
    std::string error;
    if (args.size() != 2 || (args[1] != "on" && args[1] != "off")) return ScriptRunner::kWrongUsage;
    auto* toggle = ControlAt<Toggle>(args[0], &error, "toggle");
    if (!toggle) return error;
    bool on = args[1] == "on";
    // Already in the wanted state, it is not pressed, so repeating the line does not flip it back.
    if (toggle->isOn == on) return {};
    return toggle->Press() ? "" : NotClickable(args[0], toggle->GetObject(), *toggle);
  });
}

}  // namespace orv::script

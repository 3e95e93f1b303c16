#include "host/script_runner.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <sstream>

#include "engine/core/field_walk.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui_pointer.h"
#include "engine/ui/ui_scroll.h"
#include "engine/ui/ui_text_entry.h"
#include "host/script_path.h"
#include "platform/ui.h"

namespace orv::script {
namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

std::string StripComment(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\' && quoted) {
      ++i;
      continue;
    }
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '#' && !quoted) return line.substr(0, i);
  }
  return line;
}

std::optional<double> Number(const std::string& word) {
  std::string error;
  auto v = ParseValue(word, &error);
  if (!v || v->kind != ScriptValue::Kind::Number) return std::nullopt;
  return v->number;
}

Value ToArgument(const ScriptValue& v) {
  switch (v.kind) {
    case ScriptValue::Kind::Bool: return v.boolean;
    case ScriptValue::Kind::Number: return v.number;
    case ScriptValue::Kind::String: return v.text;
    default: return std::monostate{};
  }
}

Object* ObjectAt(const std::string& path, std::string* error) {
  auto target = Resolve(path, error);
  if (!target) return nullptr;
  if (!target->object) {
    *error = path + " does not name an object";
    return nullptr;
  }
  return target->object;
}

template <class T> T* ControlAt(const std::string& path, std::string* error, const char* what) {
  Object* o = ObjectAt(path, error);
  if (!o) return nullptr;
  auto* control = o->GetComponent<T>();
  if (!control) *error = path + " has no " + what;
  return control;
}

Control* ControlOf(Object& o) {
  if (auto* button = o.GetComponent<Button>()) return button;
  if (auto* toggle = o.GetComponent<Toggle>()) return toggle;
  return o.GetComponent<InputField>();
}

std::string Describe(Vec2 point) {
  return "(" + std::to_string(std::lround(point.x)) + ", " + std::to_string(std::lround(point.y)) + ")";
}

// A finger's tap at a point, given what lies under it: the front-most element takes the click
// (and a text field there the focus).
void Tap(Vec2 point, const std::vector<Object*>& hits) {
  if (HasCurrentScene()) PressedForEditing(CurrentScene(), hits.empty() ? nullptr : hits.front());
  if (!hits.empty()) SendPointerEvent(*hits.front(), PointerEventType::Click, point);
}

std::string NotClickable(const std::string& path, const Object& o, const Control& s) {
  if (!o.ActiveInTree()) return path + " is not clickable: it is not active in the tree";
  if (!s.interactable) return path + " is not clickable: it is not interactable";
  return path + " is not clickable: a panel group above blocks it";
}

}  // namespace

std::vector<std::string> SplitWords(const std::string& line, std::string* error) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    std::string word;
    int depth = 0;
    bool quoted = false;
    for (; i < line.size(); ++i) {
      char c = line[i];
      if (quoted) {
        word += c;
        if (c == '\\' && i + 1 < line.size()) word += line[++i];
        else if (c == '"') quoted = false;
        continue;
      }
      if ((c == ' ' || c == '\t') && depth == 0) break;
      if (c == '"') quoted = true;
      if (c == '(') ++depth;
      if (c == ')') --depth;
      word += c;
    }
    if (quoted || depth != 0) {
      *error = quoted ? "unterminated string" : "unbalanced parentheses";
      return {};
    }
    words.push_back(word);
  }
  return words;
}

ScriptRunner::ScriptRunner(Options options) : options_(std::move(options)) {
  AddCommand("wait", "wait SECONDS", [this](const std::vector<std::string>& args) -> std::string {
    if (args.size() != 1) return kWrongUsage;
    auto s = Number(args[0]);
    if (!s || *s < 0) return "wait takes a number of seconds";
    Frames(int(std::ceil(*s / options_.frameSeconds - 1e-6)));
    return {};
  });
  AddCommand("frames", "frames N", [this](const std::vector<std::string>& args) -> std::string {
    if (args.size() != 1) return kWrongUsage;
    auto n = Number(args[0]);
    if (!n || *n < 0 || *n != std::floor(*n)) return "frames takes a whole number";
    Frames(int(*n));
    return {};
  });
  AddCommand("click", "click PATH", [this](const std::vector<std::string>& args) -> std::string {
    std::string error;
    if (args.size() != 1) return kWrongUsage;
    Object* o = ObjectAt(args[0], &error);
    if (!o) return error;
    Control* control = ControlOf(*o);
    if (!control) return args[0] + " is not a button, toggle or input field";
    if (!o->ActiveInTree() || !control->AcceptsInput()) return NotClickable(args[0], *o, *control);
    auto centre = VisibleCentre(*o);
    if (!centre) return args[0] + " is not clickable: nothing of it is on the screen";
    // What the finger meets may take the tap and pass it on (a touch surface over buttons), so
    // the control's own count of presses tells whether it was reached.
    auto hits = ElementsUnder(*centre);
    bool front = !hits.empty() && PointerHandlerOf(*hits.front(), PointerEventType::Click) == o;
    Ref<Control> watched(control);
    uint32_t before = control->presses;
    Tap(*centre, hits);
    if (watched ? watched->presses > before : front) return {};
    return args[0] + " is not clickable: a finger at its centre " + Describe(*centre) + " touches " +
           (hits.empty() ? std::string("nothing that takes a touch") : hits.front()->Path());
  });
  AddCommand("press", "press PATH", [this](const std::vector<std::string>& args) -> std::string {
    std::string error;
    if (args.size() != 1) return kWrongUsage;
    Object* o = ObjectAt(args[0], &error);
    if (!o) return error;
    if (auto* button = o->GetComponent<Button>()) return button->Press() ? "" : NotClickable(args[0], *o, *button);
    if (auto* toggle = o->GetComponent<Toggle>()) return toggle->Press() ? "" : NotClickable(args[0], *o, *toggle);
    if (auto* field = o->GetComponent<InputField>()) return field->Press() ? "" : NotClickable(args[0], *o, *field);
    return args[0] + " is not a button, toggle or input field";
  });
  AddCommand("call", "call Controller.Handler(arguments)", [this](const std::vector<std::string>&) -> std::string {
    std::string error;
    std::string rest = Trim(line_->substr(4));
    size_t open = rest.find('(');
    size_t dot = rest.find('.');
    if (open == std::string::npos || rest.back() != ')' || dot == std::string::npos || dot > open)
      return kWrongUsage;
    std::string controllerName = rest.substr(0, dot);
    std::string handlerName = rest.substr(dot + 1, open - dot - 1);
    Component* controller = FindController(controllerName);
    if (!controller) return "no controller " + controllerName + " in the scene";
    std::vector<Value> values;
    std::string inner = Trim(rest.substr(open + 1, rest.size() - open - 2));
    if (!inner.empty()) {
      std::string spaced;
      bool quoted = false;
      for (size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] == '\\' && quoted && i + 1 < inner.size()) {
          spaced += inner[i];
          spaced += inner[++i];
          continue;
        }
        if (inner[i] == '"') quoted = !quoted;
        spaced += (inner[i] == ',' && !quoted) ? ' ' : inner[i];
      }
      for (auto& w : SplitWords(spaced, &error)) {
        auto v = ParseValue(w, &error);
        if (!v) return error;
        values.push_back(ToArgument(*v));
      }
      if (!error.empty()) return error;
    }
    for (auto& [name, handler] : HandlersOf(*controller)) {
      if (name != handlerName) continue;
      try {
        handler.invoke(*controller, values);
      } catch (const std::invalid_argument& e) {
        return controllerName + "." + handlerName + ": " + e.what();
      }
      return {};
    }
    return controllerName + " has no handler " + handlerName;
  });
  AddCommand("key", "key back|escape|backspace|delete|left|right|home|end|selectall|enter | key shift+left|shift+right|shift+home|shift+end",
             [this](const std::vector<std::string>& args) -> std::string {
               static const std::map<std::string, EditKey> keys{
                   {"backspace", EditKey::Backspace}, {"delete", EditKey::Delete}, {"left", EditKey::Left},
                   {"right", EditKey::Right},         {"home", EditKey::Home},     {"end", EditKey::End},
                   {"selectall", EditKey::SelectAll}, {"enter", EditKey::Enter}};
               static const std::map<std::string, EditKey> extending{
                   {"shift+left", EditKey::Left}, {"shift+right", EditKey::Right},
                   {"shift+home", EditKey::Home}, {"shift+end", EditKey::End}};
               InputState& input = Runtime::Current().Input();
               if (args.size() == 1 && (args[0] == "back" || args[0] == "escape")) input.backPending = true;
               else if (args.size() == 1 && keys.count(args[0])) input.editsPending.push_back({keys.at(args[0]), {}});
               else if (args.size() == 1 && extending.count(args[0]))
                 input.editsPending.push_back({extending.at(args[0]), {}, false, true});
               else return kWrongUsage;
               Frames(1);
               return {};
             });
  AddCommand("text", "text \"typed text\"", [this](const std::vector<std::string>& args) -> std::string {
    std::string error;
    if (args.size() != 1) return kWrongUsage;
    auto text = ParseValue(args[0], &error);
    if (!text || text->kind != ScriptValue::Kind::String) return "text takes a quoted text";
    if (!HasCurrentScene() || !FocusedField(CurrentScene())) return "text: no input field has the focus (tap or click one)";
    Runtime::Current().Input().editsPending.push_back({EditKey::Text, text->text});
    Frames(1);
    return {};
  });
  AddCommand("compose", "compose \"text\"", [this](const std::vector<std::string>& args) -> std::string {
    std::string error;
    if (args.size() != 1) return kWrongUsage;
    auto text = ParseValue(args[0], &error);
    if (!text || text->kind != ScriptValue::Kind::String) return "compose takes a quoted text";
    if (!HasCurrentScene() || !FocusedField(CurrentScene())) return "compose: no input field has the focus (tap or click one)";
    Runtime::Current().Input().editsPending.push_back({EditKey::Compose, text->text});
    Frames(1);
    return {};
  });
  AddCommand("drag", "drag DX DY FRAMES [X Y]", [this](const std::vector<std::string>& args) -> std::string {
    if (args.size() != 3 && args.size() != 5) return kWrongUsage;
    auto dx = Number(args[0]), dy = Number(args[1]), n = Number(args[2]);
    if (!dx || !dy || !n || *n < 1) return "drag takes two distances in pixels and a number of frames";
    Vec2 screen = Runtime::Current().ScreenSize();
    std::vector<float> start{screen.x / 2, screen.y / 2};
    if (args.size() == 5) {
      auto x = Number(args[3]), y = Number(args[4]);
      if (!x || !y) return "drag's start point is two numbers";
      start = {float(*x), float(*y)};
    }
    return Gesture({start}, {float(*dx / *n), float(*dy / *n)}, int(*n));
  });
  AddCommand("pinch", "pinch D FRAMES", [this](const std::vector<std::string>& args) -> std::string {
    if (args.size() != 2) return kWrongUsage;
    auto d = Number(args[0]), n = Number(args[1]);
    if (!d || !n || *n < 1) return "pinch takes a distance in pixels and a number of frames";
    Vec2 screen = Runtime::Current().ScreenSize();
    float half = float(*d / *n / 2);
    return Gesture({{screen.x / 2 - 100, screen.y / 2}, {screen.x / 2 + 100, screen.y / 2}}, {-half, 0, half, 0}, int(*n));
  });
  AddCommand("pointer", "pointer enter|exit|down|up|click PATH", [this](const std::vector<std::string>& args) -> std::string {
    std::string error;
    static const std::map<std::string, PointerEventType> types{{"enter", PointerEventType::Enter},
                                                               {"exit", PointerEventType::Exit},
                                                               {"down", PointerEventType::Down},
                                                               {"up", PointerEventType::Up},
                                                               {"click", PointerEventType::Click}};
    if (args.size() != 2 || !types.count(args[0])) return kWrongUsage;
    Object* o = ObjectAt(args[1], &error);
    if (!o) return error;
    SendPointerEvent(*o, types.at(args[0]));
    return {};
  });
  AddCommand("wheel", "wheel X Y STEPS", [this](const std::vector<std::string>& args) -> std::string {
    if (args.size() != 3) return kWrongUsage;
    auto x = Number(args[0]), y = Number(args[1]), steps = Number(args[2]);
    if (!x || !y || !steps) return "wheel takes a screen point and a number of steps";
    if (!HasCurrentScene()) return {};
    if (ScrollView* view = ScrollViewAt(CurrentScene(), {float(*x), float(*y)})) view->Wheel(float(*steps));
    Frames(1);
    return {};
  });
  AddCommand("tap", "tap X Y", [this](const std::vector<std::string>& args) -> std::string {
    if (args.size() != 2) return kWrongUsage;
    auto x = Number(args[0]), y = Number(args[1]);
    if (!x || !y) return "tap takes a screen point";
    Vec2 point{float(*x), float(*y)};
    Tap(point, ElementsUnder(point));
    return {};
  });
  AddCommand("type", "type PATH \"text\"", [this](const std::vector<std::string>& args) -> std::string {
    std::string error;
    if (args.size() != 2) return kWrongUsage;
    auto* field = ControlAt<InputField>(args[0], &error, "input field");
    if (!field) return error;
    auto text = ParseValue(args[1], &error);
    if (!text || text->kind != ScriptValue::Kind::String) return "type takes a quoted text";
    if (!field->GetObject().ActiveInTree() || !field->AcceptsInput())
      return NotClickable(args[0], field->GetObject(), *field);
    field->Type(text->text);
    return {};
  });
  AddCommand("toggle", "toggle PATH on|off", [this](const std::vector<std::string>& args) -> std::string {
    std::string error;
    if (args.size() != 2 || (args[1] != "on" && args[1] != "off")) return kWrongUsage;
    auto* toggle = ControlAt<Toggle>(args[0], &error, "toggle");
    if (!toggle) return error;
    bool on = args[1] == "on";
    if (toggle->isOn == on) return {};
    return toggle->Press() ? "" : NotClickable(args[0], toggle->GetObject(), *toggle);
  });
  AddCommand("set", "set PATH VALUE", [this](const std::vector<std::string>& args) -> std::string {
    std::string error;
    if (args.size() != 2) return kWrongUsage;
    auto target = Resolve(args[0], &error);
    if (!target) return error;
    auto value = ParseValue(args[1], &error);
    if (!value) return error;
    std::string failed = Write(*target, *value);
    return failed.empty() ? "" : args[0] + ": " + failed;
  });
  AddCommand("expect", "expect PATH == != < <= > >= contains VALUE",
           [this](const std::vector<std::string>& args) { return Expect(args, false); });
  AddCommand("until", "until PATH == != < <= > >= contains VALUE",
           [this](const std::vector<std::string>& args) { return Expect(args, true); });
  AddCommand("print", "print PATH", [this](const std::vector<std::string>& args) -> std::string {
    std::string error;
    if (args.size() != 1) return kWrongUsage;
    auto target = Resolve(args[0], &error);
    if (!target) return error;
    *options_.out << args[0] << " = " << Format(Read(*target)) << std::endl;
    return {};
  });
  AddCommand("log", "log contains \"text\"", [this](const std::vector<std::string>& args) -> std::string {
    std::string error;
    if (args.size() != 2 || args[0] != "contains") return kWrongUsage;
    auto text = ParseValue(args[1], &error);
    if (!text || text->kind != ScriptValue::Kind::String) return "log contains takes a quoted text";
    if (!Runtime::Current().Log().Contains(text->text)) {
      ++failures_;
      *options_.out << name_ << ":" << number_ << ": expectation failed: log contains " << Format(*text) << "\n";
    }
    return {};
  });
}

void ScriptRunner::Frames(int n) {
  for (int i = 0; i < n && fault_.empty(); ++i) fault_ = options_.frame();
}

int ScriptRunner::Run(const std::string& text, const std::string& name) {
  name_ = name;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::string code = Trim(StripComment(line));
    if (code.empty()) continue;
    std::string error = Execute(code, number);
    if (!fault_.empty()) error = fault_;
    if (!error.empty()) {
      *options_.out << name_ << ":" << number << ": script error: " << error << "\n";
      return 2;
    }
    if (options_.ended && options_.ended()) {
      *options_.out << name_ << ":" << number << ": the app quit; the rest of the script is not run\n";
      break;
    }
  }
  return failures_ > 0 ? 1 : 0;
}

const std::string ScriptRunner::kWrongUsage = "usage";

void ScriptRunner::AddCommand(std::string verb, std::string usage, Command command) {
  auto same = [&](const auto& entry) { return entry.verb == verb; };
  if (auto it = std::find_if(verbs_.begin(), verbs_.end(), same); it != verbs_.end()) {
    it->usage = std::move(usage);
    it->run = std::move(command);
    return;
  }
  verbs_.push_back({std::move(verb), std::move(usage), std::move(command)});
}

std::string ScriptRunner::Usage() const {
  std::string text;
  for (auto& v : verbs_) text += "  " + v.usage + "\n";
  return text;
}

std::string ScriptRunner::Execute(const std::string& line, int number) {
  std::string error;
  auto words = SplitWords(line, &error);
  if (!error.empty()) return error;
  const std::string& verb = words[0];
  auto it = std::find_if(verbs_.begin(), verbs_.end(), [&](const auto& v) { return v.verb == verb; });
  if (it == verbs_.end()) return "unknown command " + verb + "; the commands are:\n" + Usage();
  line_ = &line;
  number_ = number;
  std::string result = it->run(std::vector<std::string>(words.begin() + 1, words.end()));
  return result == kWrongUsage ? "usage: " + it->usage : result;
}

std::string ScriptRunner::Expect(const std::vector<std::string>& args, bool until) {
  static const std::vector<std::string> ops{"==", "!=", "<", "<=", ">", ">=", "contains"};
  if (args.size() != 3 || std::find(ops.begin(), ops.end(), args[1]) == ops.end()) return kWrongUsage;
  std::string error;
  auto expected = ParseValue(args[2], &error);
  if (!expected) return error;
  const std::string& op = args[1];
  ScriptValue actual;
  bool ok = false;
  // Resolved anew each time: frames may replace what the path reaches.
  auto check = [&]() -> bool {
    auto target = Resolve(args[0], &error);
    if (!target) return false;
    actual = Read(*target);
    if (op == "==" || op == "!=") {
      ok = Equal(actual, *expected) == (op == "==");
    } else if (op == "contains") {
      ok = Contains(actual, *expected);
    } else {
      auto cmp = CompareNumbers(actual, *expected);
      ok = cmp && ((op == "<" && *cmp < 0) || (op == "<=" && *cmp <= 0) || (op == ">" && *cmp > 0) ||
                   (op == ">=" && *cmp >= 0));
    }
    return true;
  };
  if (!check()) return error;
  // At most 10 s of frame time; what the frames wait for (a transfer) settles before each one.
  int frames = int(std::ceil(10.0 / options_.frameSeconds));
  while (until && !ok && frames-- > 0) {
    Frames(1);
    if (!check()) return error;
  }
  if (!ok) {
    ++failures_;
    *options_.out << name_ << ":" << number_ << ": expectation failed: " << Trim(*line_) << "\n"
                  << "  path:     " << args[0] << "\n"
                  << "  expected: " << op << " " << Format(*expected) << "\n"
                  << "  actual:   " << Format(actual) << "\n";
  }
  return {};
}

std::string ScriptRunner::Gesture(const std::vector<std::vector<float>>& starts, std::vector<float> step, int frames) {
  auto& touches = Runtime::Current().Input().touches;
  touches.clear();
  for (size_t i = 0; i < starts.size(); ++i)
    touches.push_back({int32_t(i), {starts[i][0], starts[i][1]}, {}, TouchPhase::Began});
  Frames(1);
  for (int f = 0; f < frames; ++f) {
    for (size_t i = 0; i < touches.size(); ++i) {
      Vec2 delta{step[2 * i], step[2 * i + 1]};
      touches[i].position = touches[i].position + delta;
      touches[i].deltaPosition = delta;
      touches[i].phase = TouchPhase::Moved;
    }
    Frames(1);
  }
  for (auto& t : touches) {
    t.deltaPosition = {};
    t.phase = TouchPhase::Ended;
  }
  Frames(1);
  touches.clear();
  return {};
}

}  // namespace orv::script

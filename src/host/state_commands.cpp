// The scene's state: calling a controller's handler as a binding would, setting and printing what
// a path reaches, and expectations, at once or awaited over frames.
#include <cmath>
#include <stdexcept>

#include "engine/core/field_walk.h"
#include "engine/core/runtime.h"
#include "host/script_commands.h"
#include "host/script_path.h"

namespace orv::script {
namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// Handler arguments carry bools, numbers and text; a vector, a list or none arrives as the empty
// value.
Value ToArgument(const ScriptValue& v) {
  switch (v.kind) {
    case ScriptValue::Kind::Bool: return v.boolean;
    case ScriptValue::Kind::Number: return v.number;
    case ScriptValue::Kind::String: return v.text;
    default: return std::monostate{};
  }
}

// `until` runs frames until the expectation holds: what real I/O brings in (a download) is
// awaited this way.
std::string Expect(ScriptRunner& runner, const std::vector<std::string>& args, bool until) {
  static const std::vector<std::string> ops{"==", "!=", "<", "<=", ">", ">=", "contains"};
  if (args.size() != 3 || std::find(ops.begin(), ops.end(), args[1]) == ops.end()) return ScriptRunner::kWrongUsage;
  std::string error;
  auto expected = ParseValue(args[2], &error);
  if (!expected) return error;
  const std::string& op = args[1];
  ScriptValue actual;
  bool ok = false;
  // Resolved anew each time: frames may replace what the path reaches.
  auto check = [&]() -> bool {
    // A path that does not resolve is a script error even under until: waiting covers a value that
    // changes, not a name that has yet to appear.
    auto target = Resolve(args[0], &error);
    if (!target) return false;
    actual = Read(*target);
    // Both operators share Equal: with 1.00005 read and 1 expected, Equal is true, so == holds and
    // != does not.
    if (op == "==" || op == "!=") {
      ok = Equal(actual, *expected) == (op == "==");
    } else if (op == "contains") {
      ok = Contains(actual, *expected);
    } else {
      auto cmp = CompareNumbers(actual, *expected);
      // No ordering, as with text against a number, leaves ok false: expect counts a failure,
      // until keeps waiting.
      ok = cmp && ((op == "<" && *cmp < 0) || (op == "<=" && *cmp <= 0) || (op == ">" && *cmp > 0) ||
                   (op == ">=" && *cmp >= 0));
    }
    return true;
  };
  // The first look comes before any frame, so expect runs none, and until runs none when it
  // already holds.
  if (!check()) return error;
  // At most 10 s of frame time; what the frames wait for (a transfer) settles before each one.
  int frames = int(std::ceil(10.0 / runner.FrameSeconds()));
  // At 1/60 s a frame that is 600 tries. A frame's fault makes further Frames calls return at
  // once, and Run ends the script after the command.
  while (until && !ok && frames-- > 0) {
    runner.Frames(1);
    if (!check()) return error;
  }
  if (!ok) {
    runner.Fail(runner.Line() + "\n  path:     " + args[0] + "\n  expected: " + op + " " + Format(*expected) +
                "\n  actual:   " + Format(actual));
  }
  return {};
}

}  // namespace

void AddStateCommands(ScriptRunner& runner) {
  runner.AddCommand("call", "call Controller.Handler(arguments)", [&runner](const std::vector<std::string>&) -> std::string {
    std::string error;
    std::string rest = Trim(runner.Line().substr(4));
    size_t open = rest.find('(');
    size_t dot = rest.find('.');
    // The test for a missing parenthesis comes first, so back() is not asked of an empty rest. A
    // first dot after the parenthesis belongs to an argument, as in F(1.5).
    if (open == std::string::npos || rest.back() != ')' || dot == std::string::npos || dot > open)
      return ScriptRunner::kWrongUsage;
    std::string controllerName = rest.substr(0, dot);
    // In Menu.Open(2) the dot is at 4 and the parenthesis at 9: the handler's name is 4 long, and
    // the inner text is 12 - 9 - 2 = 1 character.
    std::string handlerName = rest.substr(dot + 1, open - dot - 1);
    Component* controller = FindController(controllerName);
    if (!controller) return "no controller " + controllerName + " in the scene";
    std::vector<Value> values;
    std::string inner = Trim(rest.substr(open + 1, rest.size() - open - 2));
    if (!inner.empty()) {
      // Commas outside quotes become blanks, so SplitWords can part the arguments: `"a, b", 2`
      // gives two.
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
      // On a split error the list is empty, the loop is skipped and the test below it returns the
      // reason.
      for (auto& w : SplitWords(spaced, &error)) {
        auto v = ParseValue(w, &error);
        if (!v) return error;
        values.push_back(ToArgument(*v));
      }
      if (!error.empty()) return error;
    }
    for (auto& [name, handler] : HandlersOf(*controller)) {
      if (name != handlerName) continue;
      // Arguments the handler rejects with invalid_argument become a script error naming it; other
      // exceptions pass through.
      try {
        handler.invoke(*controller, values);
      } catch (const std::invalid_argument& e) {
        return controllerName + "." + handlerName + ": " + e.what();
      }
      return {};
    }
    return controllerName + " has no handler " + handlerName;
  });
  runner.AddCommand("set", "set PATH VALUE", [&runner](const std::vector<std::string>& args) -> std::string {
    std::string error;
    if (args.size() != 2) return ScriptRunner::kWrongUsage;
    auto target = Resolve(args[0], &error);
    if (!target) return error;
    auto value = ParseValue(args[1], &error);
    if (!value) return error;
    // Path and value have both been read by now, so a bad value changes nothing.
    std::string failed = Write(*target, *value);
    return failed.empty() ? "" : args[0] + ": " + failed;
  });
  runner.AddCommand("expect", "expect PATH == != < <= > >= contains VALUE",
           [&runner](const std::vector<std::string>& args) { return Expect(runner, args, false); });
  runner.AddCommand("until", "until PATH == != < <= > >= contains VALUE",
           [&runner](const std::vector<std::string>& args) { return Expect(runner, args, true); });
  runner.AddCommand("print", "print PATH", [&runner](const std::vector<std::string>& args) -> std::string {
    std::string error;
    if (args.size() != 1) return ScriptRunner::kWrongUsage;
    auto target = Resolve(args[0], &error);
    if (!target) return error;
    runner.Out() << args[0] << " = " << Format(Read(*target)) << std::endl;
    return {};
  });
  runner.AddCommand("log", "log contains \"text\"", [&runner](const std::vector<std::string>& args) -> std::string {
    std::string error;
    if (args.size() != 2 || args[0] != "contains") return ScriptRunner::kWrongUsage;
    auto text = ParseValue(args[1], &error);
    if (!text || text->kind != ScriptValue::Kind::String) return "log contains takes a quoted text";
    // A missing text is a failed expectation and the run goes on; wrong words above are a script
    // error and stop it.
    if (!Runtime::Current().Log().Contains(text->text)) runner.Fail("log contains " + Format(*text));
    return {};
  });
}

}  // namespace orv::script

// Events of controls: authored bindings resolved by controller class and handler name, then the
// listeners code added. Both lists are copied before the first call, because a handler may
// destroy the control that raised the event.
#include <cassert>
#include <cmath>

#include "engine/core/field_walk.h"
#include "engine/ui/ui_bindings.h"
#include "platform/log.h"

namespace orv {
namespace {

// Wording for error messages. A string is what is left after the three checks, and a number prints
// with six decimals, so 2.5 reads 2.500000.
std::string Describe(const Value& v) {
  if (std::holds_alternative<std::monostate>(v)) return "none";
  if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (auto* d = std::get_if<double>(&v)) return std::to_string(*d);
  return "\"" + std::get<std::string>(v) + "\"";
}

// Matches an entry by name or by number: for an entry Left with value 2, both "Left" and 2 pass. A
// bool or an empty value matches nothing.
bool IsEnumValue(const TypeDesc& type, const Value& v) {
  for (const auto& e : type.enumEntries) {
    if (auto* s = std::get_if<std::string>(&v); s && *s == e.name) return true;
    if (auto* d = std::get_if<double>(&v); d && *d == e.value) return true;
  }
  return false;
}

// What ValueAs would refuse, and a whole number for an integer parameter.
std::string ParameterError(const TypeDesc& param, const Value& v) {
  std::string wanted;
  switch (param.kind) {
    case FieldKind::Bool:
      if (std::holds_alternative<bool>(v)) return {};
      wanted = "a bool";
      break;
    case FieldKind::Int:
      // Numbers arrive as doubles, so 3.0 passes and 2.5 is refused; NaN is refused too, as it
      // never equals itself.
      if (auto* d = std::get_if<double>(&v); d && std::trunc(*d) == *d) return {};
      wanted = "a whole number";
      break;
    case FieldKind::Float:
    case FieldKind::Double:
      if (std::holds_alternative<double>(v)) return {};
      wanted = "a number";
      break;
    case FieldKind::String:
      if (std::holds_alternative<std::string>(v)) return {};
      wanted = "a string";
      break;
    case FieldKind::Enum:
      if (IsEnumValue(param, v)) return {};
      wanted = "a name of " + param.name;
      break;
    default:
      return "a parameter type bindings cannot pass";
  }
  return "expected " + wanted + ", got " + Describe(v);
}

// Either error is empty and controller is set, or error says why and controller stays null. The
// pointer is raw, so a result must not be kept across a handler call.
struct Resolved {
  Component* controller = nullptr;
  HandlerDesc handler;
  std::string error;
};

Resolved Resolve(const Binding& binding, Component* controller) {
  if (!controller) return {.error = "no controller " + binding.controller + " in the scene"};
  for (auto& [name, handler] : HandlersOf(*controller))
    if (name == binding.handler) return {.controller = controller, .handler = handler};
  return {.error = binding.controller + " has no handler " + binding.handler};
}

// Authored arguments win. Only a binding without any, on a handler with exactly one parameter,
// receives the event's own value; with no parameters that value is dropped, and with two the empty
// list fails the count check.
std::vector<Value> ArgumentsFor(const Binding& binding, const HandlerDesc& handler, const Value& dynamicArg) {
  if (binding.args.empty() && handler.params.size() == 1) return {dynamicArg};
  return binding.args;
}

// Empty means the call may go ahead. Resolve's errors already name the controller, so only
// argument errors get the "controller.handler" prefix.
std::string CallError(const Binding& binding, const Resolved& resolved, const std::vector<Value>& args) {
  if (!resolved.error.empty()) return resolved.error;
  std::string error = CheckArguments(resolved.handler, args);
  return error.empty() ? error : binding.controller + "." + binding.handler + " " + error;
}

}  // namespace

std::string CheckArguments(const HandlerDesc& handler, std::span<const Value> args) {
  if (args.size() != handler.params.size())
    return "expects " + std::to_string(handler.params.size()) + " argument(s), got " + std::to_string(args.size());
  // Stops at the first mismatch and counts from 1: a bad second value reports "argument 2: ...".
  for (size_t i = 0; i < args.size(); ++i)
    if (std::string error = ParameterError(*handler.params[i], args[i]); !error.empty())
      return "argument " + std::to_string(i + 1) + ": " + error;
  return {};
}

// Compares the event's address, not just the owner's type, so any other event on a toggle or input
// field yields None.
EventArgument EventArgumentOf(const Component& owner, const Event& event) {
  if (auto* toggle = dynamic_cast<const Toggle*>(&owner); toggle && &toggle->onValueChanged == &event)
    return EventArgument::Bool;
  if (auto* field = dynamic_cast<const InputField*>(&owner); field && &field->onValueChanged == &event)
    return EventArgument::String;
  return EventArgument::None;
}

// Runs the same checks as Invoke without calling the handler. The sample stands for the value the
// event will pass; for None it stays empty, so a one-parameter handler without authored arguments
// is reported.
std::string CheckBinding(const Binding& binding, Scene& scene, EventArgument dynamicArg) {
  Resolved resolved = Resolve(binding, scene.FindController(binding.controller));
  if (!resolved.error.empty()) return resolved.error;
  Value sample;
  if (dynamicArg == EventArgument::Bool) sample = false;
  if (dynamicArg == EventArgument::String) sample = std::string();
  return CallError(binding, resolved, ArgumentsFor(binding, resolved.handler, sample));
}

void Event::Invoke(const Value& dynamicArg) const {
  // Neither list is read from the event again below, so a binding or listener added by a handler
  // first runs on the next Invoke.
  std::vector<Binding> calls = bindings;
  std::vector<std::function<void()>> listeners = listeners_;
  for (const Binding& binding : calls) {
    // Looked up per call: an earlier handler may have destroyed a controller.
    Resolved resolved = Resolve(binding, FindController(binding.controller));
    std::vector<Value> args =
        resolved.error.empty() ? ArgumentsFor(binding, resolved.handler, dynamicArg) : std::vector<Value>{};
    if (std::string error = CallError(binding, resolved, args); !error.empty()) {
      Log("UI: binding not called: " + error);
      assert(false && "bindings are checked when their scene loads");
      // With asserts compiled out, a bad binding is logged and skipped, while later bindings and
      // the listeners still run.
      continue;
    }
    resolved.handler.invoke(*resolved.controller, args);
  }
  // Listeners take no argument; one that needs the new state has to read it from the control.
  for (auto& listener : listeners) listener();
}

}  // namespace orv

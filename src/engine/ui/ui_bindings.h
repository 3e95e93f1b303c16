// Resolving and checking the authored bindings of controls ("Controller.Handler(arguments)"):
// the scene loader checks each binding once at load; Event::Invoke relies on that. Parsing the
// binding text is the loader's.
#pragma once

#include <span>
#include <string>

#include "engine/core/scene.h"
#include "platform/ui.h"

namespace orv {

// What an event hands to a binding that has no constant arguments.
enum class EventArgument { None, Bool, String };

// Toggle.onValueChanged passes the new state, InputField.onValueChanged the new text; every
// other event passes nothing.
EventArgument EventArgumentOf(const Component& owner, const Event& event);

// Empty when the binding resolves among the scene's live components and its arguments fit the
// handler; otherwise what is wrong, e.g. "MainMenuManager has no handler ButtonQuit".
std::string CheckBinding(const Binding& binding, Scene& scene, EventArgument dynamicArg = EventArgument::None);

// Empty when the arguments fit the handler's parameters; otherwise what is wrong.
std::string CheckArguments(const HandlerDesc& handler, std::span<const Value> args);

}  // namespace orv

// The script language's own verbs, grouped by what they drive, each group registering its verbs
// on a runner: fingers and pointer on the interface (touch_commands.cpp), typing and editing keys
// (text_commands.cpp), and the scene's state: handlers, values and expectations
// (state_commands.cpp). The runner itself keeps time (wait, frames). What a host adds beside them
// (device, server, layout, render) registers the same way.
#pragma once

#include <optional>
#include <string>

#include "engine/core/scene.h"
#include "host/script_runner.h"
#include "platform/ui.h"

namespace orv::script {

void AddTouchCommands(ScriptRunner& runner);
void AddTextCommands(ScriptRunner& runner);
void AddStateCommands(ScriptRunner& runner);

// ---- shared by the groups ----
// A word read as a number, or none.
std::optional<double> Number(const std::string& word);
// What a path names, when it is an object; otherwise none and the reason.
Object* ObjectAt(const std::string& path, std::string* error);
template <class T> T* ControlAt(const std::string& path, std::string* error, const char* what) {
  Object* o = ObjectAt(path, error);
  if (!o) return nullptr;
  auto* control = o->GetComponent<T>();
  if (!control) *error = path + " has no " + what;
  return control;
}
// Why a control does not take a press.
std::string NotClickable(const std::string& path, const Object& o, const Control& s);

}  // namespace orv::script

// Typing into the focused text field and its editing keys, the back key, and typing into a field
// named by its path.
#include <map>

#include "engine/core/runtime.h"
#include "engine/ui/ui_text_entry.h"
#include "host/script_commands.h"
#include "host/script_path.h"

namespace orv::script {

// key, text and compose queue their input in the runtime's InputState and run one frame, so the
// next script line sees what came of it. type goes straight to the field named by its path and
// runs no frame.
void AddTextCommands(ScriptRunner& runner) {
  runner.AddCommand("key", "key back|escape|backspace|delete|left|right|home|end|selectall|enter | key shift+left|shift+right|shift+home|shift+end",
             [&runner](const std::vector<std::string>& args) -> std::string {
               static const std::map<std::string, EditKey> keys{
                   {"backspace", EditKey::Backspace}, {"delete", EditKey::Delete}, {"left", EditKey::Left},
                   {"right", EditKey::Right},         {"home", EditKey::Home},     {"end", EditKey::End},
                   {"selectall", EditKey::SelectAll}, {"enter", EditKey::Enter}};
               // The same editing keys as above; the table a word is found in decides the last
               // flag of the queued edit.
               static const std::map<std::string, EditKey> extending{
                   {"shift+left", EditKey::Left}, {"shift+right", EditKey::Right},
                   {"shift+home", EditKey::Home}, {"shift+end", EditKey::End}};
               InputState& input = Runtime::Current().Input();
               // back and escape are one and the same here: they raise a flag instead of queuing
               // an edit. None of the keys asks for a focused field, unlike text and compose.
               if (args.size() == 1 && (args[0] == "back" || args[0] == "escape")) input.backPending = true;
               else if (args.size() == 1 && keys.count(args[0])) input.editsPending.push_back({keys.at(args[0]), {}});
               else if (args.size() == 1 && extending.count(args[0]))
                 input.editsPending.push_back({extending.at(args[0]), {}, false, true});
               else return ScriptRunner::kWrongUsage;
               runner.Frames(1);
               return {};
             });
  runner.AddCommand("text", "text \"typed text\"", [&runner](const std::vector<std::string>& args) -> std::string {
    std::string error;
    if (args.size() != 1) return ScriptRunner::kWrongUsage;
    auto text = ParseValue(args[0], &error);
    if (!text || text->kind != ScriptValue::Kind::String) return "text takes a quoted text";
    // HasCurrentScene is asked first, so CurrentScene is called only when there is one. Without
    // focus the command is a script error, so a script cannot type into nothing unnoticed.
    if (!HasCurrentScene() || !FocusedField(CurrentScene())) return "text: no input field has the focus (tap or click one)";
    Runtime::Current().Input().editsPending.push_back({EditKey::Text, text->text});
    runner.Frames(1);
    return {};
  });
  runner.AddCommand("compose", "compose \"text\"", [&runner](const std::vector<std::string>& args) -> std::string {
    std::string error;
    if (args.size() != 1) return ScriptRunner::kWrongUsage;
    auto text = ParseValue(args[0], &error);
    if (!text || text->kind != ScriptValue::Kind::String) return "compose takes a quoted text";
    if (!HasCurrentScene() || !FocusedField(CurrentScene())) return "compose: no input field has the focus (tap or click one)";
    // Queued as Compose, not Text; otherwise it takes the same road as text, focus included.
    Runtime::Current().Input().editsPending.push_back({EditKey::Compose, text->text});
    runner.Frames(1);
    return {};
  });
  runner.AddCommand("type", "type PATH \"text\"", [&runner](const std::vector<std::string>& args) -> std::string {
    std::string error;
    if (args.size() != 2) return ScriptRunner::kWrongUsage;
    auto* field = ControlAt<InputField>(args[0], &error, "input field");
    if (!field) return error;
    auto text = ParseValue(args[1], &error);
    if (!text || text->kind != ScriptValue::Kind::String) return "type takes a quoted text";
    // Asked before Type, whose call gives no answer here: an inactive or refusing field must stop
    // the script instead of taking the text.
    if (!field->GetObject().ActiveInTree() || !field->AcceptsInput())
      return NotClickable(args[0], field->GetObject(), *field);
    field->Type(text->text);
    return {};
  });
}

}  // namespace orv::script

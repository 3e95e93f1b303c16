#include "engine/ui/ui_text_entry.h"

#include <algorithm>

#include "engine/services/app_context.h"
#include "platform/device.h"

namespace orv {
namespace {

// Lives on the scene's hidden root, so the focus goes with the scene.
class TextFocus : public Component {
  ORV_COMPONENT(TextFocus)

 public:
  Ref<InputField> field;
};
ORV_COMPONENT_FIELDS(TextFocus);

TextFocus& FocusOf(Scene& scene) {
  auto* focus = scene.Root().GetComponent<TextFocus>();
  return focus ? *focus : scene.Root().AddComponent<TextFocus>();
}

void AskKeyboard(KeyboardKind kind) {
  if (Device* device = CurrentContext().InstalledServices().device) device->ShowKeyboard(kind);
}

KeyboardKind KeyboardFor(const InputField& field) {
  return field.contentType == InputContent::Standard ? KeyboardKind::Text : KeyboardKind::Numeric;
}

bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t PreviousCharacter(const std::string& text, size_t at) {
  if (at == 0) return 0;
  do --at;
  while (at > 0 && Continuation(text[at]));
  return at;
}

size_t NextCharacter(const std::string& text, size_t at) {
  if (at >= text.size()) return text.size();
  do ++at;
  while (at < text.size() && Continuation(text[at]));
  return at;
}

// The text's code points one by one, each a UTF-8 string.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    size_t next = NextCharacter(text, i);
    out.push_back(text.substr(i, next - i));
    i = next;
  }
  return out;
}

struct Edit {
  std::string text;
  size_t caret;
};

// The selection goes first; then each character that the field would keep goes in at the caret,
// and one it would drop or cut off is left out as if it had not been typed.
Edit Insert(const InputField& field, const std::string& typed) {
  size_t from = std::min(field.caret, field.selectionAnchor);
  size_t to = std::max(field.caret, field.selectionAnchor);
  Edit e{field.text.substr(0, from) + field.text.substr(to), from};
  for (const std::string& c : Characters(typed)) {
    std::string candidate = e.text.substr(0, e.caret) + c + e.text.substr(e.caret);
    if (AcceptedText(field, candidate) != candidate) continue;
    e.text = std::move(candidate);
    e.caret += c.size();
  }
  return e;
}

// A deletion is accepted only when the field keeps what is left (a digit field whose minus
// sign would no longer lead, for instance, refuses it).
Edit Erase(const InputField& field, size_t from, size_t to) {
  std::string left = field.text.substr(0, from) + field.text.substr(to);
  if (AcceptedText(field, left) != left) return {field.text, field.caret};
  return {std::move(left), from};
}

void Commit(InputField& field, Edit e) {
  Ref<InputField> self(&field);
  field.caret = field.selectionAnchor = e.caret;
  if (e.text != field.text) field.Type(std::move(e.text));
  if (self) field.caret = field.selectionAnchor = std::min(e.caret, field.text.size());
}

void Apply(InputField& field, const TextEdit& edit) {
  bool selected = field.caret != field.selectionAnchor;
  size_t from = std::min(field.caret, field.selectionAnchor);
  size_t to = std::max(field.caret, field.selectionAnchor);
  switch (edit.key) {
    case EditKey::Text:
      field.composition.clear();  // the input method typed what it composed
      Commit(field, Insert(field, edit.text));
      return;
    case EditKey::Compose: field.composition = edit.text; return;
    case EditKey::Backspace:
      Commit(field, selected ? Erase(field, from, to) : Erase(field, PreviousCharacter(field.text, from), from));
      return;
    case EditKey::Delete:
      Commit(field, selected ? Erase(field, from, to) : Erase(field, from, NextCharacter(field.text, from)));
      return;
    case EditKey::Left:
      field.caret = selected && !edit.extend ? from : PreviousCharacter(field.text, field.caret);
      break;
    case EditKey::Right:
      field.caret = selected && !edit.extend ? to : NextCharacter(field.text, field.caret);
      break;
    case EditKey::Home: field.caret = 0; break;
    case EditKey::End: field.caret = field.text.size(); break;
    case EditKey::SelectAll:
      field.selectionAnchor = 0;
      field.caret = field.text.size();
      return;
    case EditKey::Enter: EndEditing(field.GetObject().GetScene()); return;
  }
  if (!edit.extend) field.selectionAnchor = field.caret;
}

bool StillEditable(const InputField& field) { return field.GetObject().ActiveInTree() && field.AcceptsInput(); }

}  // namespace

InputField* FocusedField(Scene& scene) {
  auto* focus = scene.Root().GetComponent<TextFocus>();
  return focus ? focus->field.get() : nullptr;
}

// The caret starts at the end of the text, as a tap on a phone's field puts it.
void Focus(InputField& field) {
  TextFocus& focus = FocusOf(field.GetObject().GetScene());
  if (focus.field.get() == &field) return;
  focus.field = Ref<InputField>(&field);
  field.caret = field.selectionAnchor = field.text.size();
  field.composition.clear();
  AskKeyboard(KeyboardFor(field));
}

void EndEditing(Scene& scene) {
  auto* focus = scene.Root().GetComponent<TextFocus>();
  if (!focus || !focus->field) return;
  focus->field->composition.clear();
  focus->field = nullptr;
  AskKeyboard(KeyboardKind::Hidden);
}

void PressedForEditing(Scene& scene, Object* target) {
  InputField* focused = FocusedField(scene);
  if (focused && (!target || !target->GetTransform().IsChildOf(focused->GetTransform()))) EndEditing(scene);
}

bool InputField::Press() {
  if (!GetObject().ActiveInTree() || !AcceptsInput()) return false;
  ++presses;
  Focus(*this);
  return true;
}

bool InputField::IsFocused() const { return FocusedField(GetObject().GetScene()) == this; }

void ApplyTextEdits(Scene& scene, const std::vector<TextEdit>& edits, bool& backDown) {
  InputField* field = FocusedField(scene);
  if (field && !StillEditable(*field)) {
    EndEditing(scene);
    field = nullptr;
  }
  for (const TextEdit& edit : edits) {
    field = FocusedField(scene);
    if (field) Apply(*field, edit);
    else if (edit.key == EditKey::Backspace && !edit.repeat) backDown = true;
  }
}

}  // namespace orv

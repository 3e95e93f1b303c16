// The controls: the canvas-group gate, buttons, toggles with their exclusive groups, and text
// input fields with their content filters. Presses are user actions and obey the gate; the
// setters are for code and do not.
#include <algorithm>
#include <cctype>

#include "engine/core/scene.h"
#include "engine/ui/ui_text_entry.h"
#include "platform/ui.h"

namespace orv {
namespace {

void ShowCheckMark(Toggle& toggle) {
  if (Visual* mark = toggle.checkMark.get()) mark->color.a = toggle.isOn ? 1.f : 0.f;
}

// Sets the state and reports it, ignoring the group's rules (the group itself calls this).
void ChangeState(Toggle& toggle, bool on) {
  toggle.isOn = on;
  ShowCheckMark(toggle);
  toggle.onValueChanged.Invoke(Value(on));
}

bool AnyOtherOn(const ToggleGroup& group, const Toggle& self) {
  auto toggles = group.Toggles();
  return std::any_of(toggles.begin(), toggles.end(), [&](Toggle* t) { return t != &self && t->isOn; });
}

// Cuts at a character boundary so a limit never splits a UTF-8 sequence.
std::string LimitCharacters(std::string text, int32_t limit) {
  if (limit <= 0) return text;
  int32_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    if (!continuation && count++ == limit) return text.substr(0, i);
  }
  return text;
}

// Integer: digits, and a minus sign only in front. Decimal: also one separator, '.' or ','.
// Other characters are dropped as if they had not been typed.
std::string FilterContent(const std::string& text, InputContent content) {
  if (content == InputContent::Standard) return text;
  std::string kept;
  bool separator = false;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      kept += c;
    } else if (c == '-' && kept.empty()) {
      kept += c;
    } else if ((c == '.' || c == ',') && content == InputContent::Decimal && !separator) {
      separator = true;
      kept += c;
    }
  }
  return kept;
}

}  // namespace

// Panel groups gate pointer input as well as interaction: a subtree that lets input through
// cannot be pressed either.
bool Control::AcceptsInput() const {
  if (!interactable) return false;
  for (const Transform* t = &GetTransform(); t; t = t->Parent())
    for (auto& c : t->GetObject().Components())
      if (auto* group = dynamic_cast<const PanelGroup*>(c.get()))
        if (!group->interactable || !group->blocksInput) return false;
  return true;
}

bool Button::Press() {
  if (!GetObject().ActiveInTree() || !AcceptsInput()) return false;
  ++presses;
  onClick.Invoke();
  return true;
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
  std::vector<Toggle*> members;
  GetObject().GetScene().ForEachLiveObject([&](Object& o) {
    for (auto& c : o.Components())
      if (auto* t = dynamic_cast<Toggle*>(c.get()); t && t->group.get() == this) members.push_back(t);
  });
  return members;
}

// Every other member goes off, active or not, so at most one toggle of a group is ever on.
void ToggleGroup::NotifyOn(Toggle& on) {
  std::vector<Ref<Toggle>> others;
  for (Toggle* t : Toggles())
    if (t != &on && t->isOn) others.emplace_back(t);
  for (auto& t : others)
    if (t && t->isOn) ChangeState(*t, false);
}

// The new state holds before the others report going off, so their handlers already see it.
void Toggle::SetIsOn(bool on) {
  if (isOn == on) return;
  ToggleGroup* inGroup = group.get();
  if (!on && inGroup && !inGroup->allowSwitchOff && !AnyOtherOn(*inGroup, *this)) return;
  isOn = on;
  ShowCheckMark(*this);
  Ref<Toggle> self(this);
  if (on && inGroup) inGroup->NotifyOn(*this);
  if (self) onValueChanged.Invoke(Value(on));
}

void Toggle::SetOnQuietly(bool on) {
  isOn = on;
  ShowCheckMark(*this);
}

bool Toggle::Press() {
  if (!GetObject().ActiveInTree() || !AcceptsInput()) return false;
  ++presses;
  SetIsOn(!isOn);
  return true;
}

// Not gated: code clears locked fields through here and expects the report.
void InputField::Type(std::string value) {
  std::string before = text;
  SetTextWithoutNotify(std::move(value));
  if (text != before) onValueChanged.Invoke(Value(text));
}

std::string AcceptedText(const InputField& field, const std::string& text) {
  return LimitCharacters(FilterContent(text, field.contentType), field.characterLimit);
}

void InputField::SetTextWithoutNotify(std::string value) {
  text = AcceptedText(*this, value);
  caret = std::min(caret, text.size());
  selectionAnchor = std::min(selectionAnchor, text.size());
  if (Text* shown = textComponent.get()) shown->text = text;
}

}  // namespace orv

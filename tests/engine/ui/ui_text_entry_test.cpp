/*
 * Checks text fields from key edits to the text, the label, the change reports and the on-screen
 * keyboard. Edits are queued in the runtime's input and take effect when a frame runs, where they
 * go to the focused field or, without one, may count as the back key. A simulated device shows
 * which keyboard has been requested. A field must be pressed before it accepts edits, and focus
 * ends through Enter, a press elsewhere, EndEditing or deactivation.
 */
#include "engine/ui/ui_text_entry.h"

#include "backends/sim/sim_device.h"
#include "engine/ui/ui_test_support.h"

namespace orv {
namespace {

class UiTextEntryTest : public test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    runtime.Context().InstallServices({.device = &device});
    Object& canvas = MakeCanvas();
    label = &MakePanel(canvas, "label", {0, 0}, {400, 80}).AddComponent<Text>();
    Object& fieldObject = MakePanel(canvas, "field", {0, 0}, {400, 100});
    fieldObject.AddComponent<Image>();
    field = &fieldObject.AddComponent<InputField>();
    field->textComponent = *label;
    MakePanel(canvas, "elsewhere", {0, 400}, {100, 100}).AddComponent<Image>();
    // Stores the field's text as it is during the callback, so a report sent before the text was
    // updated would show the old value.
    field->onValueChanged.AddListener([this] { reports.push_back(field->text); });
  }
  // The device goes before the base fixture's runtime.
  void TearDown() override { runtime.Context().InstallServices({}); }

  // The whole list is handled in one frame, so edits within it act on the caret, selection and
  // focus left by those before them.
  void Edits(std::vector<TextEdit> edits) {
    runtime.Input().editsPending = std::move(edits);
    runtime.Frame(1.f / 60);
  }

  SimDevice device{{}};
  Text* label = nullptr;
  InputField* field = nullptr;
  std::vector<std::string> reports;
};

TextEdit Typed(const char* text) { return {EditKey::Text, text}; }
TextEdit Key(EditKey key) { return {key, {}}; }
// The fourth value marks Shift as held; the third marks a key repeat.
TextEdit Shift(EditKey key) { return {key, {}, false, true}; }

TEST_F(UiTextEntryTest, EditingKeysChangeTheTextAtTheCaret) {
  using enum EditKey;
  struct Case {
    const char* name;
    InputContent content;
    int32_t limit;
    const char* before;
    std::vector<TextEdit> edits;
    const char* after;
  };
  // The limit 0 means none. Editing starts with the caret behind the last character, which is why
  // typing appends. Refused characters are dropped one by one and the rest goes in: typing ".5,1"
  // after "2.5" loses both separators and gives "2.551". A full field refuses new characters and
  // never pushes out old ones, so "bXY" inside "ac" with limit 3 leaves "abc". The two bytes C3 A9
  // form one character, which the caret and Backspace must not split.
  const Case cases[] = {
      {"typing appends", InputContent::Standard, 0, "ab", {Typed("cd")}, "abcd"},
      {"backspace", InputContent::Standard, 0, "abc", {Key(Backspace), Key(Backspace)}, "a"},
      {"backspace on empty", InputContent::Standard, 0, "", {Key(Backspace)}, ""},
      {"left then insert", InputContent::Standard, 0, "ac", {Key(Left), Typed("b")}, "abc"},
      {"home, delete", InputContent::Standard, 0, "xabc", {Key(Home), Key(Delete)}, "abc"},
      {"delete at the end", InputContent::Standard, 0, "abc", {Key(Delete)}, "abc"},
      {"end after home", InputContent::Standard, 0, "ab", {Key(Home), Key(End), Typed("c")}, "abc"},
      {"right past the end", InputContent::Standard, 0, "ab", {Key(Right), Typed("c")}, "abc"},
      {"select all, type", InputContent::Standard, 0, "old", {Key(SelectAll), Typed("new")}, "new"},
      {"select all, backspace", InputContent::Standard, 0, "old", {Key(SelectAll), Key(Backspace)}, ""},
      {"select all, left collapses", InputContent::Standard, 0, "bc", {Key(SelectAll), Key(Left), Typed("a")}, "abc"},
      {"multibyte backspace", InputContent::Standard, 0, "h\xC3\xA9", {Key(Backspace)}, "h"},
      {"multibyte left", InputContent::Standard, 0, "\xC3\xA9", {Key(Left), Typed("a")}, "a\xC3\xA9"},
      {"digits only", InputContent::Integer, 0, "1", {Typed("2a3")}, "123"},
      {"minus only in front", InputContent::Integer, 0, "5", {Typed("-"), Key(Home), Typed("-")}, "-5"},
      {"one decimal separator", InputContent::Decimal, 0, "2.5", {Typed(".5,1")}, "2.551"},
      {"limit drops the rest", InputContent::Integer, 3, "12", {Typed("345")}, "123"},
      {"limit in the middle", InputContent::Standard, 3, "ac", {Key(Left), Typed("bXY")}, "abc"},
      {"paste over a selection", InputContent::Decimal, 0, "9", {Key(SelectAll), Typed("1,5x")}, "1,5"},
      {"shift+left selects back", InputContent::Standard, 0, "abcd", {Shift(Left), Shift(Left), Typed("X")}, "abX"},
      {"shift+home selects to the start", InputContent::Standard, 0, "abcd", {Key(Left), Shift(Home), Key(Delete)}, "d"},
      {"shift+right shrinks it again", InputContent::Standard, 0, "abcd", {Shift(Home), Shift(Right), Typed("X")}, "aX"},
      {"shift+end from the middle", InputContent::Standard, 0, "abcd", {Key(Home), Key(Right), Shift(End), Key(Backspace)}, "a"},
      {"left after shift+left collapses", InputContent::Standard, 0, "abc", {Shift(Left), Shift(Left), Key(Left), Typed("X")}, "aXbc"},
      {"multibyte shift+left", InputContent::Standard, 0, "a\xC3\xA9", {Shift(Left), Typed("e")}, "ae"},
  };
  // Shift with a movement key moves the caret while the other end of the selection stays. In
  // "abcd", Shift+Home selects everything, Shift+Right then frees the "a", and typing X replaces
  // "bcd". Without Shift, Left only collapses a selection to its start, so "abc" with "bc"
  // selected becomes "aXbc" and not "Xabc".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one field, so the previous focus has to end first; Press then starts a new
    // edit with the caret at the end of the new text.
    EndEditing(runtime.GetScene());
    field->contentType = c.content;
    field->characterLimit = c.limit;
    field->SetTextWithoutNotify(c.before);
    ASSERT_TRUE(field->Press());
    // Cleared after the setup, so that only reports caused by the edits count.
    reports.clear();
    Edits(c.edits);
    EXPECT_EQ(field->text, c.after);
    EXPECT_EQ(label->text, c.after);
    // Every change is reported as it happens, with the field's text; no change, no report.
    if (std::string(c.before) == c.after) EXPECT_TRUE(reports.empty());
    else EXPECT_EQ(reports.empty() ? "no report" : reports.back(), c.after);
  }
}

TEST_F(UiTextEntryTest, FocusAsksForTheKeyboardAndEndsWithEnterOrATapElsewhere) {
  field->contentType = InputContent::Decimal;
  EXPECT_EQ(device.Keyboard(), KeyboardKind::Hidden);
  // Goes through the pointer path, while the later steps call Press directly; both must give
  // focus.
  SendPointerEvent(field->GetObject(), PointerEventType::Click);
  EXPECT_TRUE(field->IsFocused());
  EXPECT_EQ(device.Keyboard(), KeyboardKind::Numeric);
  // Both edits arrive in the same frame, so the field has to stop listening in the middle of the
  // list.
  Edits({Key(EditKey::Enter), Typed("7")});
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(field->text, "");  // typed after editing ended: dropped
  EXPECT_EQ(device.Keyboard(), KeyboardKind::Hidden);

  field->contentType = InputContent::Standard;
  field->Press();
  EXPECT_EQ(device.Keyboard(), KeyboardKind::Text);
  // Pressing the focused field itself keeps the focus. A null object stands for a press that hit
  // nothing and ends it.
  PressedForEditing(runtime.GetScene(), &field->GetObject());
  EXPECT_TRUE(field->IsFocused());
  PressedForEditing(runtime.GetScene(), nullptr);
  EXPECT_FALSE(field->IsFocused());

  field->Press();
  field->GetObject().SetActive(false);  // the screen closed while editing
  // Runs the frame after which the hidden field must have lost its focus and the keyboard must be
  // gone.
  Edits({Typed("x")});
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(device.Keyboard(), KeyboardKind::Hidden);
}

TEST_F(UiTextEntryTest, BackspaceIsTheBackKeyOnlyWithoutAFocusedField) {
  field->SetTextWithoutNotify("12");
  field->Press();
  // The focused field uses up the key: it deletes the "2" and the game sees no back press.
  Edits({Key(EditKey::Backspace)});
  EXPECT_FALSE(runtime.Input().backDown);
  EXPECT_EQ(field->text, "1");
  EndEditing(runtime.GetScene());
  Edits({{EditKey::Backspace, {}, true}});  // a held key repeating is not a press
  EXPECT_FALSE(runtime.Input().backDown);
  // The same key as a fresh press now reaches the back flag, and the text stays as the field left
  // it.
  Edits({Key(EditKey::Backspace)});
  EXPECT_TRUE(runtime.Input().backDown);
  EXPECT_EQ(field->text, "1");
}

TEST_F(UiTextEntryTest, LockedFieldsTakeNoFocus) {
  field->interactable = false;
  // The return value tells the caller whether editing began; the table test above relies on it
  // before sending edits.
  EXPECT_FALSE(field->Press());
  EXPECT_FALSE(field->IsFocused());
}

}  // namespace
}  // namespace orv

/*
 * Checks how toggles, buttons and input fields take input, and what their events report to
 * listeners and to bindings, which name a controller and handler by string. Tests act on a control
 * through calls such as Press, SetIsOn or Type and compare the recorded reports, including their
 * order. The shared probe stands in as the controller and logs the handlers that bindings reach.
 * The last test checks bindings without running them.
 */
#include "engine/ui/ui_bindings.h"
#include "engine/ui/ui_test_support.h"

namespace orv {
namespace test {
ORV_REGISTER_COMPONENT(UiProbe);
}  // namespace test
namespace {

using test::UiProbe;

class UiControlsTest : public test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The probe sits on its own object outside any canvas, so bindings have to find it in the
    // scene, and its log outlives a destroyed control.
    probe = &CreateObject("Controllers").AddComponent<UiProbe>();
  }
  UiProbe* probe = nullptr;
};

TEST_F(UiControlsTest, ToggleGroupReportsTheOldToggleOffBeforeTheNewOneOn) {
  Object& canvas = MakeCanvas();
  auto& group = canvas.AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::string> reports;
  for (int i = 0; i < 3; ++i) {
    auto& t = MakePanel(canvas, "t" + std::to_string(i), {}, {10, 10}).AddComponent<Toggle>();
    t.group = group;
    // The toggle's address and the index are copied into the listener, because `t` and `i` end
    // with each pass. It reads isOn when called, so the report shows the state already set by
    // then.
    t.onValueChanged.AddListener(
        [&reports, toggle = &t, i] { reports.push_back(std::to_string(i) + (toggle->isOn ? " on" : " off")); });
    toggles.push_back(&t);
  }
  EXPECT_EQ(group.Toggles(), toggles);
  // Switched on quietly, so the reports below hold nothing but the change from toggle 0 to toggle
  // 1.
  toggles[0]->SetOnQuietly(true);

  toggles[1]->SetIsOn(true);
  EXPECT_EQ(reports, (std::vector<std::string>{"0 off", "1 on"}));

  reports.clear();
  // Press returns true though nothing changes: the result says the input was accepted, not that
  // the state moved.
  EXPECT_TRUE(toggles[1]->Press());  // the last one on cannot be switched off
  toggles[1]->SetIsOn(false);
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(toggles[1]->isOn);

  group.allowSwitchOff = true;
  toggles[1]->Press();
  EXPECT_EQ(reports, (std::vector<std::string>{"1 off"}));
}

TEST_F(UiControlsTest, PressIsRefusedWhileTheControlCannotTakeInput) {
  struct Case {
    const char* name;
    void (*block)(Object& panel, Button& button);
    bool accepted;
  };
  // Each row blocks input in one way, through the control itself, its parent or a panel group
  // above it. Alpha 0 does not block: a fully transparent group still lets its button be pressed.
  const Case cases[] = {
      {"open", [](Object&, Button&) {}, true},
      {"parent inactive", [](Object& panel, Button&) { panel.SetActive(false); }, false},
      {"not interactable", [](Object&, Button& b) { b.interactable = false; }, false},
      {"group not interactable", [](Object& panel, Button&) { panel.AddComponent<PanelGroup>().interactable = false; },
       false},
      {"group lets input through",
       [](Object& panel, Button&) { panel.AddComponent<PanelGroup>().blocksInput = false; }, false},
      {"group open", [](Object& panel, Button&) { panel.AddComponent<PanelGroup>().alpha = 0; }, true},
  };
  Object& canvas = MakeCanvas();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Object& panel = MakePanel(canvas, "panel", {}, {100, 100});
    auto& button = MakePanel(panel, "button", {}, {50, 50}).AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&clicks] { ++clicks; });
    c.block(panel, button);
    // AcceptsInput does not look at whether the object is active, but Press does. For "parent
    // inactive" the panel is not active, so AcceptsInput is expected to be true while Press
    // returns false.
    EXPECT_EQ(button.AcceptsInput(), c.accepted || !panel.Active());
    EXPECT_EQ(button.Press(), c.accepted);
    EXPECT_EQ(clicks, c.accepted ? 1 : 0);
    Destroy(panel);
  }
}

TEST_F(UiControlsTest, BindingsWithoutConstantsGetTheEventsArgument) {
  Object& canvas = MakeCanvas();
  auto& toggle = MakePanel(canvas, "toggle", {}, {10, 10}).AddComponent<Toggle>();
  // Flag has no constant and receives the toggle's new state; Pick keeps its constant 2 and
  // ignores that state.
  toggle.onValueChanged.bindings = {{"UiProbe", "Flag", {}}, {"UiProbe", "Pick", {Value(2.0)}}};
  auto& field = MakePanel(canvas, "field", {}, {10, 10}).AddComponent<InputField>();
  field.onValueChanged.bindings = {{"UiProbe", "Record", {}}};

  toggle.SetIsOn(true);
  field.Type("42");
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"flag on", "pick 2", "record 42"}));
}

TEST_F(UiControlsTest, HandlerMayDestroyTheButtonThatCalledIt) {
  Object& canvas = MakeCanvas();
  Object& object = MakePanel(canvas, "button", {}, {10, 10});
  auto& button = object.AddComponent<Button>();
  probe->doomed = object;
  // The first binding destroys the object whose event is still running. The second binding and the
  // listener must run all the same, so the event may not depend on the button once a handler has
  // been called.
  button.onClick.bindings = {{"UiProbe", "DestroyDoomed", {}}, {"UiProbe", "Record", {Value(std::string("after"))}}};
  int listened = 0;
  button.onClick.AddListener([&listened] { ++listened; });

  EXPECT_TRUE(button.Press());
  // From here on only the probe and the local counter are read, since `button` and `object` refer
  // to something destroyed.
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"destroy", "record after"}));
  EXPECT_EQ(listened, 1);
  EXPECT_FALSE(probe->doomed);
}

TEST_F(UiControlsTest, InputFieldFiltersLimitsAndReportsOnlyChanges) {
  struct Case {
    InputContent content;
    int32_t limit;
    const char* typed;
    const char* kept;
  };
  // A limit of 0 means no limit. Integer keeps a minus only at the front, so "-4-5.6" becomes
  // "-456". Decimal keeps the first separator, point or comma, and drops later ones of either
  // kind, so "-2,5.0" becomes "-2,50".
  const Case cases[] = {
      {InputContent::Standard, 0, "a b-1.2", "a b-1.2"},
      {InputContent::Integer, 0, "12a3", "123"},
      {InputContent::Integer, 0, "-4-5.6", "-456"},
      {InputContent::Decimal, 0, "3.14.15", "3.1415"},
      {InputContent::Decimal, 0, "-2,5.0", "-2,50"},
      {InputContent::Integer, 2, "1234", "12"},
      {InputContent::Standard, 3, "h\xC3\xA9llo", "h\xC3\xA9l"},  // characters, not bytes
  };
  Object& canvas = MakeCanvas();
  auto& label = MakePanel(canvas, "label", {}, {10, 10}).AddComponent<Text>();
  auto& field = MakePanel(canvas, "field", {}, {10, 10}).AddComponent<InputField>();
  field.textComponent = label;
  std::vector<std::string> reports;
  field.onValueChanged.AddListener([&] { reports.push_back(field.text); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Emptied without a report, so that each case starts blank and its typing counts as a change.
    field.SetTextWithoutNotify("");
    reports.clear();
    field.contentType = c.content;
    field.characterLimit = c.limit;
    // Type replaces the text instead of appending to it, and reports once per call, not once per
    // character.
    field.Type(c.typed);
    EXPECT_EQ(field.text, c.kept);
    EXPECT_EQ(label.text, c.kept);
    field.Type(c.typed);  // the same text again is no change
    EXPECT_EQ(reports, (std::vector<std::string>{c.kept}));
  }
}

TEST_F(UiControlsTest, CheckBindingNamesWhatDoesNotResolve) {
  struct Case {
    Binding binding;
    // What the event would pass to a binding that has no constants of its own.
    EventArgument dynamicArg;
    const char* error;  // a part of the message; empty when the binding is fine
  };
  // Numbers are doubles: 3.0 passes as a whole number and 1.5 does not. A handler without
  // parameters, DestroyDoomed, accepts an event that carries a bool.
  const Case cases[] = {
      {{"UiProbe", "Pick", {Value(3.0)}}, EventArgument::None, ""},
      {{"UiProbe", "Flag", {}}, EventArgument::Bool, ""},
      {{"UiProbe", "Record", {}}, EventArgument::String, ""},
      {{"UiProbe", "DestroyDoomed", {}}, EventArgument::Bool, ""},
      {{"MissingManager", "Pick", {Value(3.0)}}, EventArgument::None, "no controller MissingManager"},
      {{"UiProbe", "Missing", {}}, EventArgument::None, "UiProbe has no handler Missing"},
      {{"UiProbe", "Pick", {}}, EventArgument::None, "expected a whole number, got none"},
      {{"UiProbe", "Pick", {Value(1.5)}}, EventArgument::None, "expected a whole number"},
      {{"UiProbe", "Flag", {}}, EventArgument::String, "expected a bool"},
      {{"UiProbe", "Pick", {Value(1.0), Value(2.0)}}, EventArgument::None, "expects 1 argument(s), got 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.binding.controller + "." + c.binding.handler);
    std::string error = CheckBinding(c.binding, runtime.GetScene(), c.dynamicArg);
    // An empty part would be found in any message, so a fitting binding needs the exact
    // comparison.
    if (*c.error == '\0')
      EXPECT_EQ(error, "");
    else
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  Object& canvas = MakeCanvas();
  auto& toggle = canvas.AddComponent<Toggle>();
  auto& field = canvas.AddComponent<InputField>();
  auto& button = canvas.AddComponent<Button>();
  // The answer depends on the event passed in, and is what CheckBinding takes as its last
  // argument.
  EXPECT_EQ(EventArgumentOf(toggle, toggle.onValueChanged), EventArgument::Bool);
  EXPECT_EQ(EventArgumentOf(field, field.onValueChanged), EventArgument::String);
  EXPECT_EQ(EventArgumentOf(button, button.onClick), EventArgument::None);
}

}  // namespace
}  // namespace orv

/*
 * Runs short command scripts against a tiny scene and checks the exit code and the printed report.
 * The fixture builds a root with a probe component and two children, a button and a label, and the
 * scripts reach them through paths that start at the component's name. A run returns 0 when its
 * expectations hold, 1 when one fails and 2 when the script itself cannot be carried out. The
 * report lands in a shared stream, emptied before each run.
 */
#include "host/script_runner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/runtime.h"
#include "platform/ui.h"

namespace orv {
namespace {

ORV_ENUM(StatusProbe, Idle, Busy)

class ProbeController : public Component {
  ORV_COMPONENT(ProbeController)

 public:
  struct Entry {
    std::string name;
    Ref<Object> obj;
    template <class V> void Reflect(V& v) {
      v.Field("name", name);
      v.Field("obj", obj);
    }
  };
  template <class V> void Reflect(V& v) {
    v.Field("speed", speed);
    v.Field("status", status);
    v.Field("offset", offset);
    v.Field("entries", entries);
    v.Field("btnGo", btnGo);
    v.Field("txtLabel", txtLabel);
    v.Handler("ButtonGo", &ProbeController::ButtonGo);
    v.Handler("SetLabel", &ProbeController::SetLabel);
  }
  void ButtonGo() { status = StatusProbe::Busy; }
  // Repeating the text shows that both arguments arrived: a, "b" with 2 gives a, "b"a, "b", so the
  // comma inside the quotes must not split the argument.
  void SetLabel(std::string text, int32_t times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    txtLabel->text = all;
  }
  // 0.3 has no exact binary form, so speed == 0.3 in the scripts holds only if the runner allows
  // for float rounding.
  float speed = 0.3f;
  StatusProbe status = StatusProbe::Idle;
  Vec3 offset{1, 2, 3};
  std::vector<Entry> entries;
  Ref<Button> btnGo;
  Ref<Text> txtLabel;
};
ORV_REGISTER_COMPONENT(ProbeController);

class ScriptRunnerTest : public testing::Test {
 protected:
  void SetUp() override {
    // One test calls SetUp again for each case, so the scene is replaced here and probe is pointed
    // at the new component below.
    runtime.SetScene(std::make_unique<Scene>());
    Object& root = CreateObject("Root", nullptr, true);
    probe = &root.AddComponent<ProbeController>();
    Object& button = CreateObject("Go", &root.GetTransform(), true);
    probe->btnGo = button.AddComponent<Button>();
    // The click is bound by component and handler name, so a press goes through the handler named
    // in Reflect and turns status to Busy.
    probe->btnGo->onClick.bindings.push_back({"ProbeController", "ButtonGo", {}});
    // Made after the button, so the label is child[1] and the button child[0], as the scripts
    // count on.
    Object& label = CreateObject("Label", &root.GetTransform(), true);
    probe->txtLabel = label.AddComponent<Text>();
    // One live and one null reference, to test both following a reference and reading none through
    // an empty one.
    probe->entries = {{"first", root}, {"second", nullptr}};
  }

  // Returns the runner's exit code and leaves the report in out. The name probe.txt only labels
  // messages, as in "probe.txt:3:"; the script comes from the string.
  int Run(const std::string& script) {
    out.str("");
    script::ScriptRunner runner({.frame =
                                     [this] {
                                       runtime.Frame(1.f / 60);
                                       return std::string();
                                     },
                                 .out = &out});
    return runner.Run(script, "probe.txt");
  }

  Runtime runtime;
  ProbeController* probe = nullptr;
  std::ostringstream out;
};

TEST_F(ScriptRunnerTest, ExpectationsReadFieldsPropertiesAndComponents) {
  // Later lines build on earlier ones: status turns Busy only by the press, and setting size.y to
  // 40 must leave the x of 100 alone.
  EXPECT_EQ(Run(R"(
expect ProbeController.speed == 0.3
expect ProbeController.status == Idle
expect ProbeController.offset == (1, 2, 3)
expect ProbeController.offset.y > 1.5
expect ProbeController.entries.count == 2
expect ProbeController.entries[0].name == "first"
expect ProbeController.entries[0].obj.childCount == 2
expect ProbeController.entries[1].obj == none
expect ProbeController.entries[1].obj.active == none
expect ProbeController.btnGo.active == true
expect ProbeController.btnGo.interactable == true
expect ProbeController.child[1].Text.text == ""
press ProbeController.btnGo
expect ProbeController.status == Busy
call ProbeController.SetLabel("a, \"b\"", 2)
expect ProbeController.txtLabel.text == "a, \"b\"a, \"b\""
set ProbeController.btnGo.active false
expect ProbeController.btnGo.activeInTree == false
set ProbeController.offset (4, 5, 6)
expect ProbeController.offset.z == 6
expect ProbeController.child[0].size.y == 100
set ProbeController.child[0].size.y 40
expect ProbeController.child[0].size == (100, 40)
)"),
            0)
      << out.str();
}

TEST_F(ScriptRunnerTest, AFailedExpectationNamesItsLineAndTheRunGoesOn) {
  EXPECT_EQ(Run("expect ProbeController.speed == 0.3\n"
                "\n"
                "expect ProbeController.speed == 2   # wrong\n"
                "set ProbeController.speed 2\n"
                "expect ProbeController.speed == 2\n"),
            1);
  EXPECT_NE(out.str().find("probe.txt:3: expectation failed"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("expected: == 2"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("actual:   0.3"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("probe.txt:5"), std::string::npos) << out.str();
}

TEST_F(ScriptRunnerTest, ScriptErrorsStopTheRun) {
  struct Case {
    std::string script;
    std::string message;
  };
  const Case cases[] = {
      {"expect Nobody.speed == 1", "no controller Nobody"},
      {"expect ProbeController.nothing == 1", "no property or field \"nothing\""},
      {"expect ProbeController.entries[5].name == 1", "out of range (2 elements)"},
      {"set ProbeController.btnGo.active false\nclick ProbeController.btnGo", "not active in the tree"},
      {"set ProbeController.btnGo.interactable false\nclick ProbeController.btnGo", "not interactable"},
      {"call ProbeController.SetLabel(1)", "expects 2 argument(s)"},
      {"expect ProbeController.speed ~ 1", "usage: expect PATH == != < <= > >= contains VALUE"},
      {"drag 1 2", "usage: drag DX DY FRAMES [X Y]"},
      {"type ProbeController.txtLabel \"x\"", "has no input field"},
      {"jump", "unknown command jump; the commands are:\n  wait SECONDS\n  frames N\n"},
  };
  for (const auto& c : cases) {
    // Two cases switch the button off, so each case starts from a fresh scene.
    SetUp();
    // The added expectation is false, since speed is not 99. Had the run gone past the error, it
    // would print a failed expectation.
    EXPECT_EQ(Run(c.script + "\nexpect ProbeController.speed == 99"), 2) << c.script;
    EXPECT_NE(out.str().find(c.message), std::string::npos) << c.script << "\n" << out.str();
    EXPECT_EQ(out.str().find("expectation failed"), std::string::npos) << "the run stops at the error";
  }
}

}  // namespace
}  // namespace orv

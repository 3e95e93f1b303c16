// Small interface trees for the UI tests: a runtime with a started empty scene, screen
// canvases and centred panels, and a controller whose handlers record their calls.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "platform/ui.h"

namespace orv::test {

// Offers one handler for each argument kind: string, integer, bool and none. All of them write to
// one list, so a test can check both the arguments and the order across handlers.
class UiProbe : public Component {
  ORV_COMPONENT(UiProbe)

 public:
  template <class V>
  void Reflect(V& v) {
    // Registers the handlers under the names by which they can be looked up.
    v.Handler("Record", &UiProbe::Record);
    v.Handler("Pick", &UiProbe::Pick);
    v.Handler("Flag", &UiProbe::Flag);
    v.Handler("DestroyDoomed", &UiProbe::DestroyDoomed);
  }
  void Record(std::string text) { calls.push_back("record " + text); }
  void Pick(int32_t index) { calls.push_back("pick " + std::to_string(index)); }
  void Flag(bool on) { calls.push_back(on ? "flag on" : "flag off"); }
  // Needs doomed to be set, since it is dereferenced unchecked. The call is logged before the
  // object goes.
  void DestroyDoomed() {
    calls.push_back("destroy");
    Destroy(*doomed);
  }

  std::vector<std::string> calls;
  Ref<Object> doomed;
};

class UiTest : public testing::Test {
 protected:
  // Serves as both screen size and design size, so canvases have scale 1 and units equal pixels
  // until a test changes one of them.
  static constexpr Vec2 kReference{1000, 2000};

  // Derived fixtures call this before they create objects.
  void SetUp() override {
    runtime.SetScreenSize(kReference);
    runtime.SetScene(std::make_unique<Scene>());
  }

  Object& MakeCanvas(std::string name = "Canvas", int32_t sortOrder = 0) {
    // The last argument gives the object a PanelRect, which MakePanel relies on below.
    Object& o = CreateObject(std::move(name), nullptr, true);
    auto& canvas = o.AddComponent<Canvas>();
    canvas.designSize = kReference;
    canvas.sortOrder = sortOrder;
    return o;
  }

  // Anchored and pivoted at the parent's centre.
  Object& MakePanel(Object& parent, std::string name, Vec2 position, Vec2 size) {
    Object& o = CreateObject(std::move(name), &parent.GetTransform(), true);
    PanelRect& rect = *o.GetPanelRect();
    rect.offset = position;
    rect.size = size;
    return o;
  }

  // Outlives the members of derived fixtures, so whatever they lend it must be taken back in
  // TearDown.
  Runtime runtime;
};

// The checks are not fatal, so one call reports every side that is off.
inline void ExpectRect(const Rect& actual, const Rect& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.width, expected.width, tolerance);
  EXPECT_NEAR(actual.height, expected.height, tolerance);
}

}  // namespace orv::test

#include "engine/ui/ui_scroll.h"

#include "engine/ui/ui_pointer.h"
#include "engine/ui/ui_test_support.h"

namespace orv {
namespace {

// A 400 x 400 viewport in the screen's centre (500, 1000) over a column of 20 buttons of 100.
class UiScrollTest : public test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Object& canvas = MakeCanvas();
    canvasObject = &canvas;
    Object& viewport = MakePanel(canvas, "viewport", {0, 0}, {400, 400});
    viewport.AddComponent<Image>();
    view = &viewport.AddComponent<ScrollView>();
    Object& content = MakePanel(viewport, "content", {0, 0}, {400, 0});
    PanelRect& rect = *content.GetPanelRect();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
    auto& grid = content.AddComponent<GridLayout>();
    grid.cellSize = {400, 100};
    grid.columns = 1;
    grid.fitHeight = true;
    for (int i = 0; i < 20; ++i) {
      Object& row = MakePanel(content, "row" + std::to_string(i), {}, {100, 100});
      rows.push_back(&row);
      row.AddComponent<Image>();
      row.AddComponent<Button>().onClick.AddListener([this, i] { clicked.push_back(i); });
    }
    view->content = rect;
    Frame();
  }

  void Frame() { runtime.Frame(1.f / 60); }
  void Finger(TouchPhase phase, Vec2 position, Vec2 delta = {}) {
    runtime.Input().touches = {Touch{.id = 1, .position = position, .deltaPosition = delta, .phase = phase}};
    Frame();
    runtime.Input().touches.clear();
  }
  // A drag of `dy` pixels (up is positive) in `steps` frames from the viewport's centre.
  void Drag(float dy, int steps) {
    Vec2 at{500, 1000};
    Finger(TouchPhase::Began, at);
    for (int i = 0; i < steps; ++i) {
      at.y += dy / float(steps);
      Finger(TouchPhase::Moved, at, {0, dy / float(steps)});
    }
    Finger(TouchPhase::Ended, at);
  }
  void Settle() {
    for (int i = 0; i < 600; ++i) Frame();
  }

  Object* canvasObject = nullptr;
  std::vector<Object*> rows;
  ScrollView* view = nullptr;
  std::vector<int> clicked;
};

TEST_F(UiScrollTest, DraggingReachesTheLastRowAndSpringsBackAtTheEnds) {
  EXPECT_NEAR(view->Range().y, 2000 - 400, 1e-3);
  view->inertia = false;
  Drag(300, 10);
  EXPECT_NEAR(view->Position().y, 300, 1);
  EXPECT_TRUE(clicked.empty());  // a drag is no press
  view->inertia = true;
  for (int i = 0; i < 10; ++i) Drag(400, 4);
  Settle();
  EXPECT_NEAR(view->Position().y, view->Range().y, 0.5);
  // The last row is inside the viewport, at its bottom.
  Rect last = rows[19]->GetPanelRect()->ScreenRect();
  EXPECT_NEAR(last.y, 800, 0.5);

  Drag(-6000, 10);  // far past the start: springs back to it
  Settle();
  EXPECT_NEAR(view->Position().y, 0, 0.5);
}

TEST_F(UiScrollTest, InertiaCarriesAFlickOnAndATapStillPresses) {
  Drag(200, 4);
  float released = view->Position().y;
  Settle();
  EXPECT_GT(view->Position().y, released + 50);

  view->ScrollTo({0, 0});
  Finger(TouchPhase::Began, {500, 1150});  // row 0 lies at the top of the viewport
  Finger(TouchPhase::Moved, {500, 1155}, {0, 5});  // within the drag threshold
  Finger(TouchPhase::Ended, {500, 1155});
  EXPECT_EQ(clicked, (std::vector<int>{0}));
}

TEST_F(UiScrollTest, WheelAndScriptPositionsAreClamped) {
  view->Wheel(-3);
  EXPECT_NEAR(view->Position().y, 3 * view->wheelStep, 1e-3);
  view->ScrollTo({0, 99999});
  EXPECT_NEAR(view->Position().y, view->Range().y, 1e-3);
  EXPECT_EQ(ScrollViewAt(runtime.GetScene(), {500, 1000}), view);
  EXPECT_EQ(ScrollViewAt(runtime.GetScene(), {50, 50}), nullptr);
}

TEST_F(UiScrollTest, WhatTheViewportClipsCannotBeTapped) {
  // Row 4 lies just below the viewport: on screen but clipped away.
  Vec2 below{500, 750};
  EXPECT_TRUE(ElementsUnder(runtime.GetScene(), below).empty());
  view->ScrollTo({0, 100});  // row 4 comes up into the viewport's bottom
  auto hits = ElementsUnder(runtime.GetScene(), {500, 810});
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front()->Name(), "row4");
}

TEST_F(UiScrollTest, MasksInsideMasksClipToTheirCommonPart) {
  Object& outer = MakePanel(*canvasObject, "outer", {-300, -600}, {200, 200});
  outer.AddComponent<RectMask>();
  Object& inner = MakePanel(outer, "inner", {100, 0}, {200, 200});  // half outside the outer mask
  inner.AddComponent<RectMask>();
  MakePanel(inner, "button", {0, 0}, {400, 400}).AddComponent<Image>();
  auto names = [&](Vec2 p) {
    auto hits = ElementsUnder(runtime.GetScene(), p);
    return hits.empty() ? std::string() : hits.front()->Name();
  };
  EXPECT_EQ(names({250, 400}), "button");  // inside both
  EXPECT_EQ(names({350, 400}), "");        // inside the inner only
  EXPECT_EQ(names({150, 400}), "");        // inside the outer only
}

}  // namespace
}  // namespace orv

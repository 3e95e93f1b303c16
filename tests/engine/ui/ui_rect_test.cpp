/*
 * Checks the arithmetic of panel rects, from anchors and pivots to canvas scaling and screen
 * pixels. Most expectations are read straight from the rects without a layout pass, so they must
 * follow from the current fields of the panel and its parents. Only the last test runs LayoutUI,
 * to check that the transforms end up where the rects say.
 */
#include <cmath>

#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_test_support.h"

namespace orv {
namespace {

using test::ExpectRect;

class UiRectTest : public test::UiTest {};

TEST_F(UiRectTest, LocalRectFollowsAnchorsPivotPositionAndSize) {
  struct Case {
    const char* name;
    Vec2 parentPivot, anchorMin, anchorMax, pivot, position, size;
    Rect expected;  // relative to the parent's pivot; the parent is 400 x 200
  };
  // The size is the anchor span times the parent's size plus the size field: the stretched case
  // gives 400 - 20 = 380 by 200 - 10 = 190. For the top strip the pivot sits 5 below the parent's
  // top edge, at 100 - 5 = 95, and a top pivot puts the rect's lower edge at 95 - 40 = 55.
  const Case cases[] = {
      {"centred point",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {10, 20},
       {100, 50},
       {-40, -5, 100, 50}},
      {"stretched with margins", {0.5f, 0.5f}, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {-190, -95, 380, 190}},
      {"top strip, top pivot", {0.5f, 0.5f}, {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 40}, {-200, 55, 400, 40}},
      {"top strip, parent pivot at its corner", {0, 0}, {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 40}, {0, 155, 400, 40}},
      {"corner pivot at corner anchor", {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {5, 5}, {30, 30}, {-195, -95, 30, 30}},
  };
  Object& canvas = MakeCanvas();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Object& parent = MakePanel(canvas, "parent", {0, 0}, {400, 200});
    // The parent's pivot is the origin of the child's rect. Moving it to the corner shifts the
    // same strip from -200, 55 to 0, 155.
    parent.GetPanelRect()->pivot = c.parentPivot;
    PanelRect& rect = *MakePanel(parent, "child", c.position, c.size).GetPanelRect();
    rect.anchorMin = c.anchorMin;
    rect.anchorMax = c.anchorMax;
    rect.pivot = c.pivot;
    ExpectRect(rect.LocalRect(), c.expected);
    Destroy(parent);
  }
}

TEST_F(UiRectTest, SetSizeChangesOneAxisAndKeepsTheOther) {
  Object& canvas = MakeCanvas();
  Object& parent = MakePanel(canvas, "parent", {0, 0}, {400, 200});
  PanelRect& stretched = *MakePanel(parent, "stretched", {0, 0}, {-20, -10}).GetPanelRect();
  stretched.anchorMin = {0, 0};
  stretched.anchorMax = {1, 1};
  PanelRect& point = *MakePanel(parent, "point", {0, 0}, {100, 50}).GetPanelRect();

  // Axis 1 is the height. SetSize takes the resulting size, not the size field: with 200 from the
  // anchors, the field must become -150 to give 50.
  stretched.SetSize(1, 50);
  EXPECT_EQ(stretched.Size(), (Vec2{380, 50}));
  point.SetSize(0, 70);
  EXPECT_EQ(point.Size(), (Vec2{70, 50}));
  stretched.SetSize(Vec2{120, 30});
  EXPECT_EQ(stretched.Size(), (Vec2{120, 30}));
  // After the call above the width field is 120 - 400 = -280, so a parent 600 wide gives 600 - 280
  // = 320. The height is untouched.
  parent.GetPanelRect()->SetSize(0, 600);  // the stretched child follows its parent
  EXPECT_EQ(stretched.Size(), (Vec2{320, 30}));
}

TEST_F(UiRectTest, ScreenCanvasScalesFromItsReferenceAndCoversTheScreen) {
  struct Case {
    Vec2 screen;
    float matchHeight;
    float scale;
  };
  // matchHeight blends the width ratio at 0 with the height ratio at 1, against a 1000 x 2000
  // reference. Halfway, ratios 0.5 and 1 give the square root of their product, about 0.707, and
  // not the average 0.75.
  const Case cases[] = {
      {{1000, 2000}, 0, 1},
      {{1000, 2000}, 1, 1},
      {{500, 2000}, 0, 0.5f},
      {{500, 2000}, 1, 1},
      {{1500, 1500}, 0, 1.5f},
      {{1500, 1500}, 1, 0.75f},
      {{500, 2000}, 0.5f, std::sqrt(0.5f)},
  };
  Object& root = MakeCanvas();
  auto& canvas = *root.GetComponent<Canvas>();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " matchHeight " << c.matchHeight);
    runtime.SetScreenSize(c.screen);
    canvas.matchHeight = c.matchHeight;
    EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4f);
    // In canvas units the root grows as the scale shrinks: 500 x 2000 at 0.5 is 1000 x 4000. In
    // pixels it is the screen itself.
    ExpectRect(root.GetPanelRect()->LocalRect(), {0, 0, c.screen.x / c.scale, c.screen.y / c.scale}, 1e-2f);
    ExpectRect(root.GetPanelRect()->ScreenRect(), {0, 0, c.screen.x, c.screen.y}, 1e-2f);
  }
  // The last case left the factor near 0.707, so 1 shows that a world canvas ignores the screen
  // size.
  canvas.worldSpace = true;
  EXPECT_EQ(canvas.ScaleFactor(), 1.f);
}

TEST_F(UiRectTest, ScreenRectIsInPixelsAndLayoutPlacesTheTransforms) {
  runtime.SetScreenSize({2000, 4000});  // scale factor 2
  Object& canvas = MakeCanvas();
  Object& panel = MakePanel(canvas, "panel", {100, -50}, {400, 200});
  Object& child = MakePanel(panel, "child", {10, 20}, {100, 50});
  child.GetPanelRect()->SetLocalScale({0.5f, 0.5f, 1});

  // The panel's centre is at 1000 + 2 * 100 and 2000 - 2 * 50 pixels. The child's is 20 and 40
  // pixels further, at 1220, 1940, and its own scale of 0.5 cancels the canvas factor in its size
  // but does not move its pivot.
  ExpectRect(panel.GetPanelRect()->ScreenRect(), {1000 + 200 - 400, 2000 - 100 - 200, 800, 400});
  ExpectRect(child.GetPanelRect()->ScreenRect(), {1220 - 50, 1940 - 25, 100, 50});

  LayoutUI(runtime.GetScene());
  Vec3 world = child.GetTransform().Position();
  EXPECT_NEAR(world.x, 1220, 1e-2f);  // world units below a screen canvas are pixels
  EXPECT_NEAR(world.y, 1940, 1e-2f);
}

}  // namespace
}  // namespace orv

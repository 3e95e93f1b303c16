/*
 * Checks the sizes and places that layout components give to panels, and what a layout pass skips
 * or counts. Some tests call Apply or ColumnCount on one component; others run LayoutUI over the
 * scene and read the rects afterwards. Settings are changed before the pass, as results appear
 * only once it has run. Y points up, so offsets measured down from an upper edge are negative.
 */
#include "engine/ui/ui_layout.h"

#include "engine/ui/ui_test_support.h"

namespace orv {
namespace {

class UiLayoutTest : public test::UiTest {
 protected:
  // A 1000 x 600 grid with six 200 x 100 cells; the third child is inactive.
  GridLayout& MakeGrid() {
    Object& canvas = MakeCanvas();
    Object& grid = MakePanel(canvas, "grid", {0, 0}, {1000, 600});
    for (int i = 0; i < 6; ++i) children.push_back(&MakePanel(grid, "cell" + std::to_string(i), {0, 0}, {10, 10}));
    // Its slot is not kept free: the five active cells close up.
    children[2]->SetActive(false);
    auto& layout = grid.AddComponent<GridLayout>();
    layout.paddingLeft = 10;
    layout.paddingRight = 10;
    layout.paddingTop = 20;
    layout.cellSize = {200, 100};
    layout.spacing = {50, 10};
    return layout;
  }

  void ExpectPositions(const std::vector<Vec2>& expected) {
    std::vector<Vec2> placed;
    for (Object* child : children)
      if (child->Active()) placed.push_back(child->GetPanelRect()->offset);
    // A wrong count ends the helper here, before the loop can index past the end of `expected`.
    ASSERT_EQ(placed.size(), expected.size());
    for (size_t i = 0; i < placed.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(placed[i], expected[i]);
    }
  }

  std::vector<Object*> children;
};

TEST_F(UiLayoutTest, FlexibleGridFillsRowsFromTheUpperLeftAndSkipsInactiveChildren) {
  GridLayout& grid = MakeGrid();
  // The paddings leave 980; four cells and three gaps take 950, a fifth would need 1200.
  EXPECT_EQ(grid.ColumnCount(), 4);
  // The first centre is at x = 10 + 100 and y = -(20 + 50). Columns are 200 + 50 apart and rows
  // 100 + 10, so the fifth active cell starts the second row at (110, -180).
  LayoutUI(runtime.GetScene());
  // Pivots at cell centres, measured from the grid's upper-left corner.
  ExpectPositions({{110, -70}, {360, -70}, {610, -70}, {860, -70}, {110, -180}});
  PanelRect& first = *children[0]->GetPanelRect();
  // The grid takes over its children's anchors and size as well as their offsets; the cells were
  // made 10 x 10.
  EXPECT_EQ(first.anchorMin, (Vec2{0, 1}));
  EXPECT_EQ(first.Size(), (Vec2{200, 100}));
  EXPECT_EQ(children[2]->GetPanelRect()->size, (Vec2{10, 10}));  // left alone
}

TEST_F(UiLayoutTest, FixedColumnsCentredOnTheUpperEdge) {
  GridLayout& grid = MakeGrid();
  grid.columns = 2;
  grid.childAlignment = TextAlign::UpperCenter;
  EXPECT_EQ(grid.ColumnCount(), 2);
  // The block starts at 10 + (980 - 450) / 2 = 275, which puts the first centre at 375. The fifth
  // cell stays in the left column of its row instead of being centred alone.
  grid.Apply();
  // The 450-wide block sits in the middle of the 980 between the paddings.
  ExpectPositions({{375, -70}, {625, -70}, {375, -180}, {625, -180}, {375, -290}});
}

TEST_F(UiLayoutTest, FlexibleColumnCountIsWhatFitsBetweenThePaddings) {
  struct Case {
    float width;
    int columns;
  };
  // Four cells, three gaps and the paddings take exactly 970.
  const Case cases[] = {{1000, 4}, {970, 4}, {969, 3}, {100, 1}, {0, 1}};
  // At 969 the space left is 949, one short of the 950 for four columns. Widths 100 and 0 have no
  // room for even one cell, yet the count does not drop below 1.
  GridLayout& grid = MakeGrid();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    grid.GetObject().GetPanelRect()->SetSize(0, c.width);
    EXPECT_EQ(grid.ColumnCount(), c.columns);
  }
}

TEST_F(UiLayoutTest, AspectKeeperModes) {
  struct Case {
    AspectMode mode;
    float ratio;
    Vec2 size;  // in a 400 x 200 parent, starting from 300 x 100
  };
  // The ratio is width over height. Height follows as 300 / 2 = 150, width as 100 * 2 = 200. In
  // the 400 x 200 parent, fitting takes the largest size that stays inside, 200 x 200 for ratio 1,
  // while enveloping takes the smallest that covers it, 400 x 400.
  const Case cases[] = {
      {AspectMode::None, 2, {300, 100}},
      {AspectMode::WidthControlsHeight, 2, {300, 150}},
      {AspectMode::HeightControlsWidth, 2, {200, 100}},
      {AspectMode::FitInParent, 1, {200, 200}},
      {AspectMode::FitInParent, 4, {400, 100}},
      {AspectMode::EnvelopeParent, 1, {400, 400}},
  };
  Object& parent = MakePanel(MakeCanvas(), "parent", {0, 0}, {400, 200});
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << EnumName(c.mode) << " " << c.ratio);
    // A fresh panel for each case, because Apply overwrites the size the next case would start
    // from.
    Object& o = MakePanel(parent, "fitted", {0, 0}, {300, 100});
    auto& fitter = o.AddComponent<AspectKeeper>();
    fitter.aspectMode = c.mode;
    fitter.aspectRatio = c.ratio;
    fitter.Apply();
    EXPECT_EQ(o.GetPanelRect()->Size(), c.size);
    Destroy(o);
  }
}


TEST_F(UiLayoutTest, ScaleToFitShrinksTheDesignIntoItsParentAndCoversIt) {
  struct Case {
    Vec2 parent;
    float scale;
    Vec2 size;
  };
  // The scale is the smallest of 1, width / 1080 and height / 1920, and the size is the parent's
  // divided by it. For 1080 x 600 that is 600 / 1920 = 0.3125, giving 1080 / 0.3125 = 3456 by
  // 1920.
  const Case cases[] = {
      {{1080, 1920}, 1, {1080, 1920}},     // the design's own shape
      {{1080, 2400}, 1, {1080, 2400}},     // taller: never scaled up, the room below stays inside
      {{1080, 600}, 0.3125f, {3456, 1920}},  // landscape: the height limits
      {{540, 1920}, 0.5f, {1080, 3840}},
  };
  Object& parent = MakePanel(MakeCanvas(), "parent", {0, 0}, {0, 0});
  // Starts off centre, so the zero positions below show that the scaler moved it.
  Object& screen = MakePanel(parent, "screen", {30, 40}, {10, 10});
  auto& scaler = screen.AddComponent<ScaleToFit>();
  scaler.designSize = {1080, 1920};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.parent.x << "x" << c.parent.y);
    parent.GetPanelRect()->size = c.parent;
    LayoutUI(runtime.GetScene());
    PanelRect& rect = *screen.GetPanelRect();
    EXPECT_FLOAT_EQ(rect.LocalScale().x, c.scale);
    EXPECT_EQ(rect.Size(), c.size);
    EXPECT_EQ(rect.LocalPosition().x, 0);  // centred
    EXPECT_EQ(rect.LocalPosition().y, 0);
  }
}

// A 100-unit viewport over 50 rows of 40 units, each row with one label.
TEST_F(UiLayoutTest, ScrollContentLaysOutOnlyTheRowsInViewUntilTheyScrollIn) {
  Object& viewport = MakePanel(MakeCanvas(), "viewport", {0, 0}, {200, 100});
  auto& view = viewport.AddComponent<ScrollView>();
  Object& content = MakePanel(viewport, "content", {0, 0}, {200, 2000});
  view.content = *content.GetPanelRect();
  std::vector<PanelRect*> labels;
  for (int i = 0; i < 50; ++i) {
    Object& row = MakePanel(content, "row", {0, 0}, {200, 40});
    PanelRect& r = *row.GetPanelRect();
    // Rows hang from the content's upper-left corner, so row i covers 40 * i to 40 * i + 40 from
    // the top.
    r.anchorMin = r.anchorMax = r.pivot = {0, 1};
    r.offset = {0, -40.f * i};
    labels.push_back(MakePanel(row, "label", {10, 0}, {100, 30}).GetPanelRect());
  }
  view.ScrollTo({0, 0});
  LayoutUI(runtime.GetScene());
  // A local x other than 0 is the sign that a label has been laid out.
  auto placed = [&](int row) { return labels[size_t(row)]->LocalPosition().x != 0; };
  // The view covers 0 to 100, which row 2 (80 to 120) still reaches and row 4 (160 to 200) does
  // not.
  EXPECT_TRUE(placed(0));
  EXPECT_TRUE(placed(2));
  EXPECT_FALSE(placed(4));
  EXPECT_FALSE(placed(49));
  // The far end, 2000 - 100. Rows scrolled into view are placed by the next pass, not by ScrollTo.
  view.ScrollTo({0, 1900});
  LayoutUI(runtime.GetScene());
  EXPECT_TRUE(placed(48));
  EXPECT_TRUE(placed(49));
}

TEST_F(UiLayoutTest, CanvasCountsOnlyThePassesThatChangedSomething) {
  Object& canvasObject = MakeCanvas();
  auto& canvas = *canvasObject.GetComponent<Canvas>();
  Object& panel = MakePanel(canvasObject, "panel", {0, 0}, {100, 100});
  Object& inner = MakePanel(panel, "inner", {0, 0}, {10, 10});
  LayoutUI(runtime.GetScene());
  // Taken as a baseline, since the number of changes in the first pass is not what is tested.
  uint64_t first = canvas.Changes();
  LayoutUI(runtime.GetScene());
  EXPECT_EQ(canvas.Changes(), first);  // an idle pass

  inner.GetPanelRect()->offset = {5, 0};
  LayoutUI(runtime.GetScene());
  EXPECT_EQ(canvas.Changes(), first + 1);
  panel.GetPanelRect()->size = {120, 100};  // grows around its pivot: the child stays put
  LayoutUI(runtime.GetScene());
  EXPECT_EQ(canvas.Changes(), first + 2);
  // Switching an object off counts as a change even though no remaining rect moves.
  inner.SetActive(false);
  LayoutUI(runtime.GetScene());
  EXPECT_EQ(canvas.Changes(), first + 3);
  LayoutUI(runtime.GetScene());
  EXPECT_EQ(canvas.Changes(), first + 3);
}

}  // namespace
}  // namespace orv

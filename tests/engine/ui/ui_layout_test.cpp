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
  EXPECT_EQ(grid.ColumnCount(), 4);
  LayoutUI(runtime.GetScene());
  // Pivots at cell centres, measured from the grid's upper-left corner.
  ExpectPositions({{110, -70}, {360, -70}, {610, -70}, {860, -70}, {110, -180}});
  PanelRect& first = *children[0]->GetPanelRect();
  EXPECT_EQ(first.anchorMin, (Vec2{0, 1}));
  EXPECT_EQ(first.Size(), (Vec2{200, 100}));
  EXPECT_EQ(children[2]->GetPanelRect()->size, (Vec2{10, 10}));  // left alone
}

TEST_F(UiLayoutTest, FixedColumnsCentredOnTheUpperEdge) {
  GridLayout& grid = MakeGrid();
  grid.columns = 2;
  grid.childAlignment = TextAlign::UpperCenter;
  EXPECT_EQ(grid.ColumnCount(), 2);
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
  GridLayout& grid = MakeGrid();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    grid.GetObject().GetPanelRect()->SetSize(0, c.width);
    EXPECT_EQ(grid.ColumnCount(), c.columns);
  }
}

TEST_F(UiLayoutTest, AspectRatioFitterModes) {
  struct Case {
    AspectMode mode;
    float ratio;
    Vec2 size;  // in a 400 x 200 parent, starting from 300 x 100
  };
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
    Object& o = MakePanel(parent, "fitted", {0, 0}, {300, 100});
    auto& fitter = o.AddComponent<AspectRatioFitter>();
    fitter.aspectMode = c.mode;
    fitter.aspectRatio = c.ratio;
    fitter.Apply();
    EXPECT_EQ(o.GetPanelRect()->Size(), c.size);
    Destroy(o);
  }
}

}  // namespace
}  // namespace orv

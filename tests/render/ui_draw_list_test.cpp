/*
 * Builds small UI trees, lays them out and checks the rectangles listed for drawing. The tests
 * create objects in the runtime's current scene, then call Build and read the quads canvas by
 * canvas, in drawing order. Screen and design size are both 400 x 800 unless a test changes them,
 * so authored units equal pixels and the expected corners can be worked out by hand.
 */
#include "render/ui_draw_list.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/ui/ui_layout.h"

namespace orv {
namespace {

class UiDrawListTest : public testing::Test {
 protected:
  // CreateObject is given no scene, so one has to be set before a test makes its first object. A
  // font that cannot be opened stops the test here, before Build dereferences the atlas.
  void SetUp() override {
    std::string error;
    atlas = GlyphAtlas::Open(kDefaultFontPath, &error);
    ASSERT_TRUE(atlas) << error;
    runtime.SetScreenSize({400, 800});
    runtime.SetScene(std::make_unique<Scene>());
  }

  Object& MakeCanvas(const char* name, int32_t sortOrder) {
    Object& o = CreateObject(name, nullptr, true);
    auto& canvas = o.AddComponent<Canvas>();
    canvas.designSize = {400, 800};
    canvas.sortOrder = sortOrder;
    return o;
  }

  // A rectangle `size` wide and high at `position` from its parent's centre, in colour.
  Image& MakeImage(Object& parent, const char* name, Vec2 position, Vec2 size, Color color) {
    Object& o = CreateObject(name, &parent.GetTransform(), true);
    o.GetPanelRect()->offset = position;
    o.GetPanelRect()->size = size;
    auto& image = o.AddComponent<Image>();
    image.color = color;
    return image;
  }

  // Layout runs first because the quads take their corners from the rectangles it computes.
  UiDrawList Build() {
    LayoutUI(CurrentScene());
    return BuildUiDrawList(CurrentScene(), *atlas);
  }

  Runtime runtime;
  std::unique_ptr<GlyphAtlas> atlas;
};

// Front is created first but has sort order 5, so it must still come after Back with 0. The
// inactive image adds no quad, which leaves three on Back.
TEST_F(UiDrawListTest, TreeOrderWithinACanvasAndSortOrderBetweenCanvases) {
  Object& front = MakeCanvas("Front", 5);
  Object& back = MakeCanvas("Back", 0);
  Image& parent = MakeImage(back, "Parent", {0, 0}, {200, 200}, {1, 0, 0, 1});
  MakeImage(parent.GetObject(), "Child", {0, 0}, {50, 50}, {0, 1, 0, 1});
  MakeImage(back, "Later", {0, 0}, {100, 100}, {0, 0, 1, 1});
  MakeImage(front, "OnTop", {0, 0}, {10, 10}, {1, 1, 0, 1});
  Image& hidden = MakeImage(back, "Hidden", {0, 0}, {10, 10}, {1, 1, 1, 1});
  hidden.GetObject().SetActive(false);

  UiDrawList list = Build();
  ASSERT_EQ(list.screen.size(), 2u);
  EXPECT_EQ(list.screen[0].canvas->GetObject().Name(), "Back");
  ASSERT_EQ(list.screen[0].quads.size(), 3u);
  EXPECT_EQ(list.screen[0].quads[0].color, (Color{1, 0, 0, 1}));  // parent before its child
  EXPECT_EQ(list.screen[0].quads[1].color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(list.screen[0].quads[2].color, (Color{0, 0, 1, 1}));  // later sibling on top
  EXPECT_EQ(list.screen[1].canvas->GetObject().Name(), "Front");
  // Screen pixels, y up: a 100-pixel square in the middle of 400 x 800.
  const UiQuad& later = list.screen[0].quads[2];
  // The screen's centre is (200, 400) and half the side is 50: 150 to 250 across, 350 to 450 up.
  EXPECT_FLOAT_EQ(later.min.x, 150);
  EXPECT_FLOAT_EQ(later.min.y, 350);
  EXPECT_FLOAT_EQ(later.max.x, 250);
  EXPECT_FLOAT_EQ(later.max.y, 450);
}

// Outer's colour alpha 0.8 times its group's 0.5 gives 0.4. Inner gets 1 x 0.5 x 0.5 = 0.25: the
// group alphas pass down, the parent image's own 0.8 does not. Neither Gone nor its child yields a
// quad.
TEST_F(UiDrawListTest, PanelGroupAlphaMultipliesDownAndZeroHidesTheSubtree) {
  Object& canvas = MakeCanvas("Canvas", 0);
  Image& outer = MakeImage(canvas, "Outer", {0, 0}, {300, 300}, {1, 1, 1, 0.8f});
  outer.GetObject().AddComponent<PanelGroup>().alpha = 0.5f;
  Image& inner = MakeImage(outer.GetObject(), "Inner", {0, 0}, {100, 100}, {1, 1, 1, 1});
  inner.GetObject().AddComponent<PanelGroup>().alpha = 0.5f;
  Image& gone = MakeImage(canvas, "Gone", {0, 0}, {100, 100}, {1, 1, 1, 1});
  gone.GetObject().AddComponent<PanelGroup>().alpha = 0;
  MakeImage(gone.GetObject(), "GoneChild", {0, 0}, {10, 10}, {1, 1, 1, 1});

  UiDrawList list = Build();
  ASSERT_EQ(list.screen.size(), 1u);
  ASSERT_EQ(list.screen[0].quads.size(), 2u);
  EXPECT_FLOAT_EQ(list.screen[0].quads[0].color.a, 0.4f);
  EXPECT_FLOAT_EQ(list.screen[0].quads[1].color.a, 0.25f);
}

TEST_F(UiDrawListTest, FillShortensTheImageAndItsTextureCoordinates) {
  struct Case {
    FillMethod method;
    float amount;
    Vec2 max;
    Vec2 uvMax;
  };
  // The whole square spans 100 to 300 across and 300 to 500 up. A horizontal fill of 0.25 ends at
  // 100 + 0.25 x 200 = 150 and cuts the texture at 0.25 too, so the picture is cropped, not
  // squeezed. An amount of 1.5 counts as 1, and None ignores the amount.
  for (const Case& c : {Case{FillMethod::None, 0.25f, {300, 500}, {1, 0}},
                        Case{FillMethod::Horizontal, 0.25f, {150, 500}, {0.25f, 0}},
                        Case{FillMethod::Horizontal, 1.5f, {300, 500}, {1, 0}},
                        Case{FillMethod::Vertical, 0.5f, {300, 400}, {1, 0.5f}}}) {
    // A fresh scene for each case, so that the first canvas holds this case's bar and nothing
    // else.
    runtime.SetScene(std::make_unique<Scene>());
    Image& image = MakeImage(MakeCanvas("Canvas", 0), "Bar", {0, 0}, {200, 200}, {1, 1, 1, 1});
    image.fillMethod = c.method;
    image.fillAmount = c.amount;
    UiDrawList list = Build();
    ASSERT_EQ(list.screen[0].quads.size(), 1u);
    const UiQuad& q = list.screen[0].quads[0];
    SCOPED_TRACE(int(c.method));
    EXPECT_FLOAT_EQ(q.min.x, 100);
    EXPECT_FLOAT_EQ(q.min.y, 300);
    EXPECT_FLOAT_EQ(q.max.x, c.max.x);
    EXPECT_FLOAT_EQ(q.max.y, c.max.y);
    EXPECT_FLOAT_EQ(q.uvMax.x, c.uvMax.x);
    EXPECT_FLOAT_EQ(q.uvMax.y, c.uvMax.y);
  }
}

TEST_F(UiDrawListTest, TextGlyphsScaleWithTheCanvasAndWorldCanvasesAreApart) {
  Object& canvas = MakeCanvas("Canvas", 0);
  // 400 / 200 and 800 / 400 both give 2, so the font size of 20 becomes 40 pixels.
  canvas.GetComponent<Canvas>()->designSize = {200, 400};  // scale factor 2
  Object& label = CreateObject("Label", &canvas.GetTransform(), true);
  label.GetPanelRect()->size = {150, 50};
  auto& text = label.AddComponent<Text>();
  text.text = "H";
  text.fontSize = 20;
  Object& world = CreateObject("World", nullptr, true);
  world.AddComponent<Canvas>().worldSpace = true;
  world.GetTransform().SetPosition({1, 2, 3});
  MakeImage(world, "Panel", {0, 0}, {10, 10}, {1, 1, 1, 1});

  UiDrawList list = Build();
  ASSERT_EQ(list.screen.size(), 1u);
  ASSERT_EQ(list.screen[0].quads.size(), 1u);
  const UiQuad& glyph = list.screen[0].quads[0];
  EXPECT_TRUE(glyph.glyph);
  // A capital H is about 0.73 of the font size tall: 40 pixels at scale 2.
  EXPECT_NEAR(glyph.max.y - glyph.min.y, 0.73f * 40, 2);
  EXPECT_NEAR((glyph.min.x + glyph.max.x) / 2, 200, 2);  // centred
  ASSERT_EQ(list.world.size(), 1u);
  EXPECT_EQ(list.world[0].quads.size(), 1u);
  // A world canvas carries a model matrix; its origin lands on the object's position, whose y is
  // 2.
  EXPECT_NEAR(list.world[0].model.TransformPoint({0, 0, 0}).y, 2, 1e-5);
}

}  // namespace
}  // namespace orv

#include "render/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orv {
namespace {

Rect Bounds(const std::vector<GlyphQuad>& quads) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (auto& q : quads) {
    x0 = std::min(x0, q.rect.x);
    y0 = std::min(y0, q.rect.y);
    x1 = std::max(x1, q.rect.x + q.rect.width);
    y1 = std::max(y1, q.rect.y + q.rect.height);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

class TextLayoutTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    atlas = GlyphAtlas::Open(kDefaultFontPath, &error);
    ASSERT_TRUE(atlas) << error;
  }
  std::unique_ptr<GlyphAtlas> atlas;
};

TEST_F(TextLayoutTest, NineAlignmentsPlaceTheTextInTheirCorner) {
  const Rect box{100, 100, 400, 200};
  for (int a = 0; a < 9; ++a) {
    SCOPED_TRACE(a);
    Rect b = Bounds(LayoutText(*atlas, "Menu", 32, 1, box, TextAlign(a)));
    // The text's left, centre or right against the box's; then its top, middle or bottom.
    float column = float(a % 3) / 2, row = 1 - float(a / 3) / 2;
    EXPECT_NEAR(b.x + b.width * column, box.x + box.width * column, 4);
    EXPECT_NEAR(b.y + b.height * row, box.y + box.height * row, 10);
  }
}

TEST_F(TextLayoutTest, WrapsAtSpacesWithinTheWidthAndBreaksAtNewlines) {
  const Rect narrow{0, 0, 120, 400};
  auto one = Bounds(LayoutText(*atlas, "Download", 24, 1, narrow, TextAlign::UpperLeft));
  auto wrapped = Bounds(LayoutText(*atlas, "Download the tour now", 24, 1, narrow, TextAlign::UpperLeft));
  EXPECT_LE(wrapped.width, narrow.width + 1);
  EXPECT_GT(wrapped.height, 2.5f * one.height);  // three lines or more
  auto broken = Bounds(LayoutText(*atlas, "A\nB", 24, 1, {0, 0, 1000, 400}, TextAlign::UpperLeft));
  EXPECT_GT(broken.height, 1.5f * one.height);
  EXPECT_TRUE(LayoutText(*atlas, "   ", 24, 1, narrow, TextAlign::MiddleCenter).empty());
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
  EXPECT_EQ(DecodeUtf8("Rp 1.000"), U"Rp 1.000");
  EXPECT_EQ(DecodeUtf8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8F\xA0"), U"\u00E9\u20AC\U0001F3E0");
  EXPECT_EQ(DecodeUtf8("a\xFF" "b"), U"a\uFFFDb");
  EXPECT_EQ(DecodeUtf8("\xE2\x82"), U"\uFFFD\uFFFD");  // cut short
  EXPECT_EQ(DecodeUtf8("\xC3(x"), U"\uFFFD(x");
}

}  // namespace
}  // namespace orv

/*
 * Checks how text is broken into lines, sized and placed in a rectangle, and how UTF-8 is decoded.
 * The layout tests share a fixture that opens the default font, and compare results with widths
 * measured from that same font, so few glyph sizes are written down. LayoutText is judged by the
 * bounds of its quads, FitText by the lines and font size it returns. The decoding test needs no
 * font and runs without the fixture.
 */
#include "render/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orv {
namespace {

// Smallest rectangle around all the quads. With no quads the start values remain and the width and
// height come out negative, so callers pass text that has visible glyphs.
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
    // The value a % 3 picks the column and a / 3, as an integer division, the row, with y pointing
    // up. For a = 5, column is 1 and row is 0.5: the text's right edge meets the box's right edge
    // and their middles agree. The vertical tolerance is wider because the bounds follow the
    // glyphs drawn, not the line height.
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
  // The box is 1000 wide, so only the newline can cause the second line.
  auto broken = Bounds(LayoutText(*atlas, "A\nB", 24, 1, {0, 0, 1000, 400}, TextAlign::UpperLeft));
  EXPECT_GT(broken.height, 1.5f * one.height);
  EXPECT_TRUE(LayoutText(*atlas, "   ", 24, 1, narrow, TextAlign::MiddleCenter).empty());
}

TEST_F(TextLayoutTest, WrapsBetweenWordsAndNeverStartsALineWithAClosingMark) {
  const float size = 24;
  // The extra unit keeps rounding from pushing out text that should just fit, while remaining too
  // narrow for another word.
  auto width = [&](const char* s) { return TextWidth(*atlas, s, size, 1) + 1; };
  struct Case {
    const char* name;
    const char* text;
    float width;
    std::vector<std::u32string> lines;
  };
  // Each width is measured from the text that should fill a line. "Calcu" therefore splits
  // "Calculator" after five letters, whereas the full stop of "Calculator." may run past a box
  // measured without it rather than start a line alone.
  const Case cases[] = {
      {"fits whole", "E-Brochure", width("E-Brochure"), {U"E-Brochure"}},
      {"breaks between words", "Download E-Brochure", width("E-Brochure"), {U"Download", U"E-Brochure"}},
      {"several words a line", "Download the tour now", width("Download the"), {U"Download the", U"tour now"}},
      {"a lone mark goes with its word", "Download Virtual tour ?", width("Download Virtual tour"),
       {U"Download Virtual", U"tour ?"}},
      {"only a word wider than the line breaks", "Calculator", width("Calcu"), {U"Calcu", U"lator"}},
      {"a broken word keeps its mark", "Calculator.", width("Calculator"), {U"Calculator."}},
      {"newlines", "A\nB", 1000, {U"A", U"B"}},
      {"blanks at a break are dropped", "one    two", width("one"), {U"one", U"two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A height of 1000 leaves room for every line, so width and newlines alone decide the breaks.
    EXPECT_EQ(FitText(*atlas, c.text, size, 1, {0, 0, c.width, 1000}).lines, c.lines);
  }
}

TEST_F(TextLayoutTest, EllipsisEndsTheLastLineThatFitsAndBestFitShrinksToTheRectangle) {
  const float size = 24;
  // Wide enough for three of the four words and, at 1.3 times the font size, high enough for one
  // line but not two.
  const Rect oneLine{0, 0, TextWidth(*atlas, "one two three", size, 1) + 1, size * 1.3f};
  TextLines cut = FitText(*atlas, "one two three four", size, 1, oneLine, {.ellipsis = true});
  ASSERT_EQ(cut.lines.size(), 1u);
  EXPECT_EQ(cut.lines[0].back(), U'\u2026');
  EXPECT_LE(TextWidth(*atlas, "one two three", size, 1), oneLine.width);

  // "Calculator" at 24 just fits this box; best fit from 40 down finds about that size.
  const Rect box{0, 0, TextWidth(*atlas, "Calculator", size, 1) + 1, 200};
  TextLines fitted = FitText(*atlas, "Calculator", 40, 1, box, {.bestFit = true, .minSize = 10, .maxSize = 40});
  EXPECT_EQ(fitted.lines, (std::vector<std::u32string>{U"Calculator"}));
  // The box was measured at 24, so the size found should be close to that; the range allows for
  // the search's step and the extra unit of width.
  EXPECT_GT(fitted.size, 21);
  EXPECT_LE(fitted.size, 25);
  // Money at its longest in a narrow cell: smaller, and no word broken into the neighbours.
  const Rect cell{0, 0, 196, 30};
  const char* money = "Rp. 10.000.000.000.000";
  TextLines shrunk = FitText(*atlas, money, 22, 1, cell, {.bestFit = true, .minSize = 8, .maxSize = 22});
  EXPECT_LT(shrunk.size, 22);
  EXPECT_EQ(shrunk.lines, (std::vector<std::u32string>{U"Rp. 10.000.000.000.000"}));
  EXPECT_LE(TextWidth(*atlas, money, shrunk.size, 1), cell.width);
  // Nothing fits at the minimum: the minimum, wrapped.
  TextLines least = FitText(*atlas, "Supercalifragilistic", 40, 1, {0, 0, 30, 30},
                            {.bestFit = true, .minSize = 10, .maxSize = 40});
  EXPECT_EQ(least.size, 10);
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
  EXPECT_EQ(DecodeUtf8("Rp 1.000"), U"Rp 1.000");
  // Sequences of two, three and four bytes, one after another.
  EXPECT_EQ(DecodeUtf8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8F\xA0"), U"\u00E9\u20AC\U0001F3E0");
  // The literal is split because a hex escape takes in every hex digit that follows, and b is one.
  EXPECT_EQ(DecodeUtf8("a\xFF" "b"), U"a\uFFFDb");
  EXPECT_EQ(DecodeUtf8("\xE2\x82"), U"\uFFFD\uFFFD");  // cut short
  // A lead byte without its continuation costs one replacement; the bracket after it is kept as a
  // character of its own.
  EXPECT_EQ(DecodeUtf8("\xC3(x"), U"\uFFFD(x");
}

}  // namespace
}  // namespace orv

/*
 * Checks the smaller levels that BuildMipChain derives from an RGBA image: how many there are,
 * their sizes, their averaged values, and that input of the wrong size yields none.
 */
#include "backends/linux/mip_chain.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(MipChainTest, EachLevelHalvesDownToOnePixelWithTheMeanOfTheTwoByTwoAbove) {
  struct Case {
    int width, height;
    std::vector<std::pair<int, int>> levels;
  };
  for (const Case& c : {Case{4, 2, {{2, 1}, {1, 1}}}, Case{5, 3, {{2, 1}, {1, 1}}}, Case{1, 4, {{1, 2}, {1, 1}}},
                        Case{1, 1, {}}}) {
    // With every byte at 100 each mean is 100 again, so a pixel read from outside the image or
    // left unwritten is likely to show.
    PixelBuffer image(size_t(c.width) * size_t(c.height) * 4, 100);
    auto chain = BuildMipChain(c.width, c.height, image);
    ASSERT_EQ(chain.size(), c.levels.size()) << c.width << "x" << c.height;
    for (size_t i = 0; i < chain.size(); ++i) {
      EXPECT_EQ(chain[i].size(), size_t(c.levels[i].first) * size_t(c.levels[i].second) * 4);
      for (uint8_t v : chain[i]) EXPECT_EQ(v, 100);
    }
  }
  // 0, 10, 20 and 31 average to 15.25, rounded to 15; the odd third column is left out.
  PixelBuffer square(3 * 2 * 4);
  // Counting the 200s of the third column would raise the mean far above 15.
  const uint8_t values[6] = {0, 10, 200, 20, 31, 200};
  for (size_t p = 0; p < 6; ++p)
    for (size_t ch = 0; ch < 4; ++ch) square[p * 4 + ch] = values[p];
  auto chain = BuildMipChain(3, 2, square);
  ASSERT_EQ(chain.size(), 1u);
  EXPECT_EQ(chain[0], PixelBuffer(4, 15));
}

TEST(MipChainTest, ABufferOfTheWrongSizeGetsNoLevels) {
  // 63 bytes where 4 x 4 pixels need 64. In the next line the empty buffer does match a width of
  // 0, so the zero side itself has to be refused.
  EXPECT_TRUE(BuildMipChain(4, 4, PixelBuffer(4 * 4 * 4 - 1)).empty());
  EXPECT_TRUE(BuildMipChain(0, 4, PixelBuffer()).empty());
}

}  // namespace
}  // namespace orv

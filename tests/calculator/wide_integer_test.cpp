// The reciprocal division against the step-by-step one, for every power of five the decimal drops,
// at the ends of its range and on random values.
#include "calculator/wide_integer.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace orv::decimal_detail {
namespace {

TEST(WideIntegerTest, HalfWideDivisionMatchesTheStepwiseOne) {
  std::mt19937_64 random(20261225);
  for (int k = 1; k <= kMaxPow5; ++k) {
    const HalfWideDivisor& reciprocal = kPow5HalfWideDivisor[k];
    const Divisor& stepwise = kPow5Divisor[k];
    const U128 d = stepwise.Value();
    const U128 top = (U128{1} << 127) - 1;
    std::vector<U128> values = {0, 1, d - 1, d, d + 1, top, top - 1, top / d * d, top / d * d - 1};
    for (int i = 0; i < 2000; ++i) {
      const U128 value = ((static_cast<U128>(random()) << 64) | random()) >> (random() % 127 + 1);
      values.push_back(value);
      values.push_back(value / d * d);  // exact multiples and their neighbours
      if (value >= d) values.push_back(value / d * d - 1);
    }
    for (U128 value : values) {
      std::uint64_t expectedRest = 0, rest = 0;
      const U128 expected = stepwise.DivideWide(value, expectedRest);
      ASSERT_TRUE(reciprocal.DivideWide(value, rest) == expected) << "5^" << k;
      ASSERT_EQ(rest, expectedRest) << "5^" << k;
    }
  }
}

}  // namespace
}  // namespace orv::decimal_detail

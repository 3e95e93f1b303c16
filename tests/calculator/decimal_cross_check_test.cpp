// Checks rounding of random sums, products and quotients against GCC's 34-digit decimal128, which is
// precise enough to tell whether a 29-digit result is the nearest one.
#include "calculator/decimal.h"

#include <decimal/decimal>
#include <gtest/gtest.h>

#include <random>
#include <string>

namespace orv {
namespace {

using std::decimal::decimal128;

// Multiplies step by step, so the result is exact while it fits decimal128, which covers the
// largest exponent used here, 33. Zero or a negative exponent gives 1.
decimal128 Pow10(int exponent) {
  decimal128 value(1);
  for (int i = 0; i < exponent; ++i) value *= decimal128(10);
  return value;
}

decimal128 Abs(decimal128 value) { return value < decimal128(0) ? -value : value; }

// Exact, as no decimal here has more than 29 digits.
decimal128 ToDecimal128(const Decimal& value) {
  // Sign and point are skipped while the digits are gathered, then the scale is applied in one
  // division: "-1.50" gives 150, then 150 / 10^2 = 1.5, then -1.5.
  decimal128 coefficient(0);
  for (char c : value.ToString()) {
    if (c >= '0' && c <= '9') coefficient = coefficient * decimal128(10) + decimal128(c - '0');
  }
  coefficient /= Pow10(value.Scale());
  return value.IsNegative() ? -coefficient : coefficient;
}

// The digits without sign, point or leading zeros, so their count is the length of the
// coefficient: "0.050" gives "50". Zero gives an empty string.
std::string CoefficientDigits(const Decimal& value) {
  std::string digits;
  for (char c : value.ToString()) {
    if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
  }
  return digits;
}

Decimal RandomDecimal(std::mt19937_64& random) {
  for (;;) {
    // Drawing the length first gives short and long numbers equal weight. The first digit is never
    // 0, so no operand is zero and the division below needs no special case.
    int length = std::uniform_int_distribution<int>(1, 29)(random);
    std::string digits(1, char('1' + random() % 9));
    while (static_cast<int>(digits.size()) < length) digits += char('0' + random() % 10);
    int scale = std::uniform_int_distribution<int>(0, 28)(random);
    // Pads so that one digit stands before the point: "47" at scale 3 becomes "0047", then
    // "0.047".
    if (scale >= length) digits.insert(0, scale - length + 1, '0');
    if (scale > 0) digits.insert(digits.size() - scale, ".");
    if (random() % 2 == 0) digits.insert(0, "-");
    DecimalResult parsed = Decimal::Parse(digits);
    // 29 digits without a point can exceed the largest value. Parse then fails and the loop draws
    // again.
    if (parsed) return *parsed;
  }
}

TEST(DecimalCrossCheckTest, RandomResultsAreTheNearestWithAllDigitsThatFit) {
  std::mt19937_64 random(20240611);
  const decimal128 max = ToDecimal128(Decimal::Max());
  // The reference is itself rounded to 34 digits, a relative error of at most 5e-34, so a correct
  // result may seem slightly more than half a step away.
  const decimal128 relativeSlack = decimal128(1) / Pow10(33);
  int rounded = 0;
  for (int i = 0; i < 300; ++i) {
    Decimal a = RandomDecimal(random), b = RandomDecimal(random);
    for (char op : {'+', '*', '/'}) {
      DecimalResult result = op == '+' ? a + b : op == '*' ? a * b : a / b;
      decimal128 x = ToDecimal128(a), y = ToDecimal128(b);
      decimal128 exact = op == '+' ? x + y : op == '*' ? x * y : x / y;
      SCOPED_TRACE(a.ToString() + ' ' + op + ' ' + b.ToString() + " = " +
                   (result ? result->ToString() : DecimalErrorMessage(result.Error())));
      if (!result) {
        EXPECT_EQ(result.Error(), DecimalError::Overflow);
        EXPECT_TRUE(Abs(exact) > max);
        continue;
      }
      // The limit lies above max because a sum such as max + 0.4 still rounds down to max.
      EXPECT_TRUE(Abs(exact) < max + decimal128(1));
      decimal128 error = Abs(exact - ToDecimal128(*result));
      // Half a unit in the last place kept: at scale 2 it is 5 / 10^3 = 0.005.
      decimal128 halfStep = decimal128(5) / Pow10(result->Scale() + 1);
      EXPECT_TRUE(error <= halfStep + Abs(exact) * relativeSlack);
      if (error != decimal128(0)) {
        ++rounded;
        // Rounded, so either the scale is full or one more digit would not fit 96 bits.
        std::string digits = CoefficientDigits(*result);
        // Strings of equal length compare like numbers. Ten times this bound ends in 50340, above
        // the maximum ending in 50335, so a 28-digit coefficient from here on has no room for
        // another digit.
        bool coefficientFull = digits.size() == 29 || (digits.size() == 28 && digits >= "7922816251426433759354395034");
        EXPECT_TRUE(result->Scale() == Decimal::kMaxScale || coefficientFull);
      }
    }
  }
  // Guards against a run in which hardly any of the 900 operations had to round.
  EXPECT_GT(rounded, 100);
}

}  // namespace
}  // namespace orv

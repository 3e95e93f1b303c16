/*
 * Checks decimal arithmetic, rounding, conversion, parsing and comparison, mostly through tables
 * of cases. Text goes through D into a Decimal, the operators give a DecimalResult, and Show turns
 * that into a string to compare with the expected one. Since the comparison is on text, the number
 * of digits after the point counts too: "3.00" and "3" are different results here, though they are
 * equal as values. Failures travel the same way, as strings built by Show on one side and Error on
 * the other.
 */
#include "calculator/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace orv {
namespace {

// 2^96 - 1, the largest coefficient, here at scale 0. The next integer already overflows.
constexpr const char* kMax = "79228162514264337593543950335";
// The smallest step above zero, a coefficient of 1 at the full scale of 28.
constexpr const char* kTiny = "0.0000000000000000000000000001";
// What is left when a result is too small for 28 places: zero that still prints its full scale.
constexpr const char* kZero28 = "0.0000000000000000000000000000";

// For text that must parse. A failure is recorded with the text, but the function still goes on to
// Value(), since gtest's ASSERT macros cannot be used in a function that returns a value.
Decimal D(const std::string& text) {
  DecimalResult parsed = Decimal::Parse(text);
  EXPECT_TRUE(parsed.Ok()) << text;
  return parsed.Value();
}

// The printed value, or the error's message, so one column of a table can expect either.
std::string Show(const DecimalResult& result) {
  return result ? result->ToString() : std::string("error: ") + DecimalErrorMessage(result.Error());
}

// Must build its text exactly as Show does for a failed result, or no expected error would match.
std::string Error(DecimalError error) { return std::string("error: ") + DecimalErrorMessage(error); }

struct ArithmeticCase {
  std::string a;
  char op;
  std::string b;
  std::string expected;
};

// An exact sum takes the larger scale (1.5 + 1.50 = 3.00) and an exact product adds the scales
// (1.50 * 2 = 3.00). An exact quotient starts from the difference of the scales, but not below 0,
// and takes more digits when needed: 7.50 / 2.5 = 3.0, 10 / 4 = 2.5.
TEST(DecimalTest, ArithmeticIsExactWhenTheResultFitsAndRoundsOtherwise) {
  const std::string overflow = Error(DecimalError::Overflow);
  // Two limits end an inexact result: 1 / 3 stops at 28 places, while 100 / 3 stops at 27 because
  // its coefficient already has 29 digits. Rounding can also decide overflow: kMax + 0.4 goes back
  // to kMax, but kMax + 0.5 is a tie whose even neighbour ends in 336 and does not fit.
  const ArithmeticCase cases[] = {
      // Exact results keep their scale.
      {"1.5", '+', "1.50", "3.00"},
      {"0.1", '+', "0.2", "0.3"},
      {"-1.5", '+', "1.5", "0.0"},
      {"5", '-', "5.00", "0.00"},
      {"1", '-', kTiny, "0.9999999999999999999999999999"},
      {"-2", '-', "3.25", "-5.25"},
      {"1.5", '*', "1.5", "2.25"},
      {"1.50", '*', "2", "3.00"},
      {"-2", '*', "3.5", "-7.0"},
      {"-2", '*', "-0.5", "1.0"},
      {"0", '*', "-1.5", "0.0"},
      {kMax, '*', "0.1", "7922816251426433759354395033.5"},
      {"12345678901234567890.123456789", '*', "1000000000", "12345678901234567890123456789"},
      {"10", '/', "4", "2.5"},
      {"1.00", '/', "1", "1.00"},
      {"7.50", '/', "2.5", "3.0"},
      {"1", '/', "0.5", "2"},
      {"1", '/', "8", "0.125"},
      {"-6", '/', "-2", "3"},
      {"0.00", '/', "7", "0.00"},
      {"1000000000", '/', "100", "10000000"},
      {kMax, '/', "10", "7922816251426433759354395033.5"},
      // By a power of ten the point moves, down to the scale difference.
      {"123.45", '/', "100", "1.2345"},
      {"5", '/', "1000", "0.005"},
      {"1.2300", '/', "10", "0.1230"},
      {"1", '/', "10000000000000000000", "0.0000000000000000001"},
      {"25", '/', "0.01", "2500"},
      // Inexact results keep as many digits as fit, at most 28 after the point.
      {"1", '/', "3", "0.3333333333333333333333333333"},
      {"2", '/', "3", "0.6666666666666666666666666667"},
      {"-1", '/', "3", "-0.3333333333333333333333333333"},
      {"1", '/', "-7", "-0.1428571428571428571428571429"},
      {"10", '/', "12", "0.8333333333333333333333333333"},
      {"100", '/', "3", "33.333333333333333333333333333"},
      {"800000000", '/', "120", "6666666.6666666666666666666667"},
      {kMax, '/', "11", "7202560228569485235776722757.7"},
      {"1.0000000000000000000000000001", '*', "1.0000000000000000000000000001", "1.0000000000000000000000000002"},
      {"10000000000000000000000000000", '+', "0.5", "10000000000000000000000000000"},
      {"10000000000000000000000000000", '+', "0.6", "10000000000000000000000000001"},
      {kMax, '+', "0.4", kMax},
      {kMax, '-', "0.5", "79228162514264337593543950334"},
      // The value one step up would lose a digit after the point, so the largest coefficient is nearest.
      {"7922816251426433759354395033.5", '+', "0.05", "7922816251426433759354395033.5"},
      // Ties in the last place go to the even digit.
      {"7922816251426433759354395033.4", '+', "0.05", "7922816251426433759354395033.4"},
      {"7922816251426433759354395033.3", '+', "0.05", "7922816251426433759354395033.4"},
      {"7922816251426433759354395033.4", '-', "0.05", "7922816251426433759354395033.4"},
      {"0.0000000000000000000000000015", '/', "10", "0.0000000000000000000000000002"},
      {kTiny, '/', "10", kZero28},
      {kTiny, '/', "2", kZero28},
      {"0.0000000000000000000000000003", '/', "2", "0.0000000000000000000000000002"},
      {"0.0000000000000000000000000005", '/', "2", "0.0000000000000000000000000002"},
      {"1.5", '*', kTiny, "0.0000000000000000000000000002"},
      {"2.5", '*', kTiny, "0.0000000000000000000000000002"},
      {kTiny, '*', kTiny, kZero28},
      // Results beyond the range and divisions by zero fail.
      {kMax, '*', "2", overflow},
      {kMax, '*', kMax, overflow},
      {"10000000000000000", '*', "10000000000000", overflow},
      {kMax, '+', "0.5", overflow},
      {kMax, '+', "1", overflow},
      {"-79228162514264337593543950335", '-', "1", overflow},
      {kMax, '/', "0.1", overflow},
      {kMax, '/', "0.9999999999999999999999999999", overflow},
      {"1", '/', "0", Error(DecimalError::DivideByZero)},
      {"0", '/', "0.00", Error(DecimalError::DivideByZero)},
  };
  for (const ArithmeticCase& c : cases) {
    Decimal a = D(c.a), b = D(c.b);
    // Any operator other than +, - and * is taken as division.
    DecimalResult result = c.op == '+' ? a + b : c.op == '-' ? a - b : c.op == '*' ? a * b : a / b;
    EXPECT_EQ(Show(result), c.expected) << c.a << ' ' << c.op << ' ' << c.b;
  }
}

// An operator accepts a failed result as its operand and hands the error on, so a whole formula
// can be written without checks and tested once at the end.
TEST(DecimalTest, FormulasCarryTheFirstError) {
  // The multiplication and the addition both receive the failed division, and neither replaces its
  // error.
  DecimalResult chained = (Decimal(1) / 0) * Decimal::Max() + 1;
  EXPECT_EQ(chained.Error(), DecimalError::DivideByZero);
  DecimalResult total = Decimal(0);
  total += Decimal::Max();
  total += 1;
  // Subtracting 1 would bring the true sum back into range, but the overflow of the step before
  // stays.
  total -= 1;
  EXPECT_EQ(total.Error(), DecimalError::Overflow);
  EXPECT_EQ(Show(-(Decimal(3) * D("0.5"))), "-1.5");
}

TEST(DecimalTest, LoanFiguresRoundToTheExpectedWholeAmounts) {
  Decimal price = 1000000000;
  // Value() takes the number out of the result, so each named figure below is a plain Decimal and
  // a later failure cannot come from an earlier line.
  Decimal downPayment = ((price / 100) * 20).Value();
  Decimal financed = (price - downPayment).Value();
  Decimal months = (Decimal(10) * 12).Value();
  // A yearly rate of 10 percent, spread over 12 months and still in percent. It is divided by 100
  // where it is used.
  Decimal monthlyRate = (Decimal(10) / 12).Value();
  EXPECT_EQ(downPayment.ToString(), "200000000");
  EXPECT_EQ(financed.ToString(), "800000000");
  EXPECT_EQ(monthlyRate.ToString(), "0.8333333333333333333333333333");

  Decimal principal = (financed / months).Value();
  Decimal interest = (((financed / 100) * 10) / months).Value();
  // Only the leading digits are compared. The cut comes before the last place, where rounding
  // turns the endless row of sixes into a 7.
  EXPECT_EQ(principal.ToString().substr(0, 28), "6666666.66666666666666666666");
  EXPECT_EQ(interest.ToString().substr(0, 28), "666666.666666666666666666666");
  EXPECT_EQ((principal + interest)->Round().ToString(), "7333333");
  // The quotient was rounded, so multiplying it by 120 may leave a trace far behind the point.
  // Round removes it before the whole amounts are compared.
  EXPECT_EQ((interest * months)->Round().ToString(), "80000000");
  EXPECT_EQ(((principal + interest) * months)->Round().ToString(), "880000000");

  // The power is computed in double: 0.8333 percent becomes a monthly factor of about 1.008333,
  // raised to 120 months.
  double growth = monthlyRate.ToDouble() / 100.0 + 1.0;
  DecimalResult power = Decimal::FromDouble(std::pow(growth, months.ToDouble()));
  // FromDouble keeps 15 significant digits, which hides small differences in the last bits of pow.
  // ASSERT stops here because every digit of the instalment below depends on this value.
  ASSERT_EQ(Show(power), "2.70704149086224");
  // The annuity formula, amount * rate * power / (power - 1): about 6666666.67 * 1.585809, which
  // gives 10572058.95.
  DecimalResult instalment = (financed * (monthlyRate / 100)) * (power / (power - Decimal(1)));
  EXPECT_EQ(instalment->ToString().substr(0, 27), "10572058.950540962670930097");
  EXPECT_EQ(instalment->Round().ToString(), "10572059");
}

// A value counts as a tie only when nothing follows the 5: 2.5 gives 2, but 2.5 with a 1 in the
// 28th place gives 3. The number of decimals is an upper limit, so 1.2 rounded to 2 places stays
// "1.2" without padding. A negative value that rounds to zero loses its sign.
TEST(DecimalTest, RoundsTiesToEven) {
  struct Case {
    std::string text;
    int decimals;
    std::string expected;
  };
  const Case cases[] = {
      {"2.5", 0, "2"},
      {"3.5", 0, "4"},
      {"-2.5", 0, "-2"},
      {"-3.5", 0, "-4"},
      {"0.5", 0, "0"},
      {"1.50", 0, "2"},
      {"-0.5", 0, "0"},
      {"-0.4", 0, "0"},
      {"2.4999999999999999999999999999", 0, "2"},
      {"2.5000000000000000000000000001", 0, "3"},
      {"7922816251426433759354395033.5", 0, "7922816251426433759354395034"},
      {"10572058.95054096267093009771", 0, "10572059"},
      {kMax, 0, kMax},
      {"42", 0, "42"},
      {"1.005", 2, "1.00"},
      {"1.015", 2, "1.02"},
      {"-1.0151", 2, "-1.02"},
      {"1.2", 2, "1.2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(D(c.text).Round(c.decimals).ToString(), c.expected) << c.text << " to " << c.decimals;
  }
}

// The comparison is exact, with no tolerance for the last bit. 9007199254740993 is 2^53 + 1,
// halfway between two doubles, and goes to the even one, 2^53. kMax is 2^96 - 1 and rounds up to
// 2^96.
TEST(DecimalTest, ConvertsToTheNearestDouble) {
  struct Case {
    std::string text;
    double expected;
  };
  const Case cases[] = {
      {"0", 0.0},
      {"0.1", 0.1},
      {"-2.5", -2.5},
      {"0.3333333333333333333333333333", 1.0 / 3.0},
      {"0.8333333333333333333333333333", 0.8333333333333333333333333333},
      {"1.2345678901234567890123456789", 1.2345678901234567890123456789},
      // Coefficient and power of ten are both inexact as doubles: one division would be a step off.
      {"402.52411646433368464847287356", 402.52411646433368464847287356},
      {"9007199254740993", 9007199254740992.0},
      {kTiny, 1e-28},
      {kMax, 0x1p96},
  };
  for (const Case& c : cases) EXPECT_EQ(D(c.text).ToDouble(), c.expected) << c.text;
}

// Fifteen digits are enough to turn the double nearest to 0.1 back into "0.1" instead of its long
// binary expansion. A second rounding follows when the 28 places run out: 1.5e-28 is a tie and
// becomes 2e-28, and 5e-29 becomes zero. At the top, 7.92281625142643e28 fits, while the next
// 15-digit value is above the maximum.
TEST(DecimalTest, ConvertsFromADoubleThroughFifteenSignificantDigits) {
  struct Case {
    double value;
    std::string expected;
  };
  const Case cases[] = {
      {0.1, "0.1"},
      {-0.0, "0"},
      {-1.5, "-1.5"},
      {100.0, "100"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {2.7070414908622435, "2.70704149086224"},
      {1.5e-5, "0.000015"},
      {1e20, "100000000000000000000"},
      {123456789012345678.0, "123456789012346000"},
      {7.92281625142643e28, "79228162514264300000000000000"},
      {1.5e-28, "0.0000000000000000000000000002"},
      {5e-29, kZero28},
      {1e-30, kZero28},
      {7.92281625142644e28, Error(DecimalError::Overflow)},
      {1e29, Error(DecimalError::Overflow)},
      {std::numeric_limits<double>::infinity(), Error(DecimalError::NotFinite)},
      {-std::numeric_limits<double>::infinity(), Error(DecimalError::NotFinite)},
      {std::numeric_limits<double>::quiet_NaN(), Error(DecimalError::NotFinite)},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(Decimal::FromDouble(c.value)), c.expected) << c.value;
}

// Group separators are dropped without checking the group length, so "1.5" reads as 15 where the
// point separates groups. After the decimal separator they are refused. A minus may stand before
// or after the number, but not both.
TEST(DecimalTest, ParsesTheFixedAndRegionalFormats) {
  const NumberFormat fixed;
  const NumberFormat commaDecimal{.decimalSeparator = ",", .groupSeparator = "."};
  // The non-breaking space takes two bytes in UTF-8, so a separator has to be a string and not a
  // single char.
  const NumberFormat spaceGroups{.decimalSeparator = ",", .groupSeparator = "\u00A0"};
  const std::string bad = Error(DecimalError::BadFormat);
  const std::string overflow = Error(DecimalError::Overflow);
  // Long enough to push a digit far past the 29 that a coefficient holds. Half of the last place
  // followed by these zeros is a tie and gives zero, yet a 1 after them lifts it above the tie and
  // gives kTiny, so dropped digits must still count. As leading zeros they change nothing.
  const std::string zeros70(70, '0');
  struct Case {
    std::string text;
    // Points at one of the local formats above, which must outlive the table.
    const NumberFormat* format;
    std::string expected;
  };
  const Case cases[] = {
      {"1", &fixed, "1"},
      {"  12.50  ", &fixed, "12.50"},
      {"-1,234.5", &fixed, "-1234.5"},
      {"1,234,567", &fixed, "1234567"},
      {"+7", &fixed, "7"},
      {"7-", &fixed, "-7"},
      {"7 - ", &fixed, "-7"},
      {"\t-0.5\n", &fixed, "-0.5"},
      {".5", &fixed, "0.5"},
      {"5.", &fixed, "5"},
      {"007", &fixed, "7"},
      {"0.000", &fixed, "0.000"},
      {"-0", &fixed, "0"},
      {kMax, &fixed, kMax},
      {"0.00000000000000000000000000015", &fixed, "0.0000000000000000000000000002"},
      {"1.23456789012345678901234567891234", &fixed, "1.2345678901234567890123456789"},
      {"0." + std::string(28, '0') + "5" + zeros70, &fixed, kZero28},
      {"0." + std::string(28, '0') + "5" + zeros70 + "1", &fixed, kTiny},
      {zeros70 + "1", &fixed, "1"},
      {"1.000.000.000", &commaDecimal, "1000000000"},
      {"-12,5", &commaDecimal, "-12.5"},
      {"1.5", &commaDecimal, "15"},
      {"1 234 567,25", &spaceGroups, "1234567.25"},
      {"1\u00A0234", &spaceGroups, "1234"},
      {"79228162514264337593543950336", &fixed, overflow},
      {"1" + zeros70, &fixed, overflow},
      {"", &fixed, bad},
      {" ", &fixed, bad},
      {"-", &fixed, bad},
      {".", &fixed, bad},
      {"--1", &fixed, bad},
      {"+-1", &fixed, bad},
      {"-1-", &fixed, bad},
      {"- 1", &fixed, bad},
      {"1e5", &fixed, bad},
      {"Rp 1", &fixed, bad},
      {"1..2", &fixed, bad},
      {"1.5.", &fixed, bad},
      {"1 2", &fixed, bad},
      {",1", &fixed, bad},
      {"1.000,5", &fixed, bad},
      {"1,000.5", &commaDecimal, bad},
      {"79228162514264337593543950336x", &fixed, bad},
  };
  // The whole text is judged before its range: 2^96 alone is an overflow, but followed by an "x"
  // it is a bad format.
  for (const Case& c : cases) EXPECT_EQ(Show(Decimal::Parse(c.text, *c.format)), c.expected) << '"' << c.text << '"';
}

TEST(DecimalTest, ComparesByValue) {
  EXPECT_EQ(D("1.5"), D("1.50"));
  EXPECT_EQ(D("-0.00"), Decimal(0));
  EXPECT_EQ(Decimal(3), D("3.000"));
  EXPECT_NE(D("1.5"), D("1.51"));
  EXPECT_LT(D("1.5"), D("1.51"));
  EXPECT_LT(D("-2"), D("-1.5"));
  EXPECT_LT(Decimal(-1), 0);
  EXPECT_GT(D(kTiny), 0);
  EXPECT_LT(D("-" + std::string(kTiny)), 0);
  // Both sides have the same coefficient, 2^96 - 1, and differ only in scale. Bringing them to one
  // scale takes more than 96 bits.
  EXPECT_GT(Decimal::Max(), D("7922816251426433759354395033.5"));
  EXPECT_LT(Decimal::Min(), D("-7922816251426433759354395033.5"));
  // The coefficients alone would order these the wrong way round: 10^27 at scale 0 against 10^28 -
  // 1 at scale 1.
  EXPECT_GT(D("1000000000000000000000000000"), D("999999999999999999999999999.9"));
}

TEST(DecimalTest, HoldsEveryInt64AndUint64) {
  // The magnitude, 2^63, has no positive int64, so negating the argument as an int64 would
  // overflow.
  EXPECT_EQ(Decimal(std::numeric_limits<std::int64_t>::min()).ToString(), "-9223372036854775808");
  EXPECT_EQ(Decimal(std::numeric_limits<std::uint64_t>::max()).ToString(), "18446744073709551615");
  EXPECT_EQ(Decimal::Max().ToString(), kMax);
  EXPECT_EQ(Decimal::Min().ToString(), std::string("-") + kMax);
}

}  // namespace
}  // namespace orv

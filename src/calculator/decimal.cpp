#include "calculator/decimal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <optional>
#include <utility>

#include "calculator/decimal_rounding.h"
#include "calculator/wide_integer.h"

namespace orv {
namespace {

using decimal_detail::Divisor;
using decimal_detail::kMaxPow10Narrow;
using decimal_detail::kMaxPow5;
using decimal_detail::kPow10Divisor;
using decimal_detail::kPow10Narrow;
using decimal_detail::kMaxPow10Wide;
using decimal_detail::kPow10Wide;
using decimal_detail::kPow5Divisor;
using decimal_detail::HalfWideDivisor;
using decimal_detail::kPow5HalfWideDivisor;
using decimal_detail::Rounded;
using decimal_detail::U128;
using decimal_detail::Wide;

constexpr U128 kCoefficientLimit = U128{1} << 96;  // the first value that no longer fits

// One unit up in the last digit kept when `up`, unless that leaves the coefficient's range. Without a
// branch, as `up` follows the data and a mispredicted branch would hold up a running balance.
__attribute__((always_inline)) inline Rounded RoundUp(Rounded result, bool up) {
  const bool fits = result.coefficient + 1 < kCoefficientLimit;
  result.coefficient += up & fits;
  // Otherwise the value one step up needs a digit fewer after the point, which lies much farther
  // away than the largest coefficient at this scale: keeping it is the nearest.
  result.overflow = up & !fits & (result.scale == 0);
  return result;
}

// n x 1233 / 4096 is floor(log10(2^n)) for every excess of a 192-bit value over 96 bits: 1233 / 4096
// lies just below log10(2).
constexpr int Log10Pow2(int n) { return n * 1233 >> 12; }
static_assert([] {
  for (int n = 0; n <= 96; ++n) {
    const U128 power = U128{1} << n;
    if (kPow10Wide[Log10Pow2(n)] > power || kPow10Wide[Log10Pow2(n) + 1] <= power) return false;
  }
  return true;
}());

struct Dropped {
  U128 quotient;
  bool roundsUp;  // to nearest, ties to even, a sticky remainder counted in
  bool exact;     // nothing but zeros went
};

// The fewest trailing digits to drop so that `value` fits a coefficient: the least d with
// value < 2^96 x 10^d. Below 2^192 that is at most 29.
constexpr int kMaxFitDrop = 29;
int FitDrop(const Wide& value) {
  if (value.Below96Bits()) return 0;
  // value / 2^96 lies in [2^(bits-97), 2^(bits-96)), so d is one or two more than log10(2^(bits-97)).
  int drop = Log10Pow2(value.BitLength() - 97) + 1;
  // The low 64 bits of 2^96 x 10^d are zero, so value >= 2^96 x 10^d is (value >> 64) >= 10^d x 2^32.
  if (drop < kMaxFitDrop && value.High128() >= kPow10Wide[drop] << 32) ++drop;
  return drop;
}

// 2^96 x 10^d for every d that a value below 2^128 can need.
constexpr int kMaxFitDrop128 = 10;
constexpr auto kFitLimit = [] {
  std::array<U128, kMaxFitDrop128> table{};
  for (int i = 0; i < kMaxFitDrop128; ++i) table[i] = kCoefficientLimit * kPow10Wide[i];
  return table;
}();

// The same below 2^128, found by comparing rather than from the bit length: the loop's branches are
// predicted, so the count is known before the value is, and the division that needs it need not wait
// for the value. That matters where each result feeds the next, as a running balance does.
int FitDrop(U128 value) {
  int drop = 0;
  while (drop < kMaxFitDrop128 && value >= kFitLimit[drop]) ++drop;
  return drop;
}

// 10^1 to 10^10 as reciprocals for values below 2^127, for the few digits a sum drops.
constexpr auto kPow10HalfWideDivisor = [] {
  std::array<HalfWideDivisor, kMaxFitDrop128 + 1> table{};
  for (int i = 1; i <= kMaxFitDrop128; ++i) table[i] = HalfWideDivisor(kPow10Narrow[i]);
  return table;
}();

U128 Low128(U128 value) { return value; }
U128 Low128(const Wide& value) { return value.Low128(); }

// What dividing by 10^count (count from 1 to 27) left, for the rounding: `rest` after the division
// of the shifted value by 5^count, and the low count bits shifted out.
//
// As 10^count = 2^count x 5^count, the low bits go by a shift and the rest takes a division by
// 5^count, which fits 64 bits and so takes a step fewer than 10^count would. With
// value = n x 2^count + low and n = quotient x 5^count + rest, the dropped part is
// rest x 2^count + low, and half of 10^count is 5^count x 2^(count - 1): in units of 2^(count - 1)
// the dropped part is 2 x rest + the top bit of low, which is compared with 5^count, the bits below
// that unit breaking a tie; `half` is that 5^count. All of it fits 64 bits.
//
// Only bitwise operations decide: the dropped digits of a running balance follow no pattern, and a
// branch on them would be mispredicted about every other time.
__attribute__((always_inline)) inline Dropped RoundingOf(U128 quotient, std::uint64_t rest, std::uint64_t low,
                                                         int count, bool sticky, std::uint64_t half) {
  const std::uint64_t lowBits = low & ((std::uint64_t{1} << count) - 1);
  const std::uint64_t halfUnits = 2 * rest + (lowBits >> (count - 1));
  const bool belowUnit = ((lowBits & ((std::uint64_t{1} << (count - 1)) - 1)) != 0) | sticky;
  const bool odd = (static_cast<std::uint64_t>(quotient) & 1) != 0;
  const bool up = (halfUnits > half) | ((halfUnits == half) & (belowUnit | odd));
  return {quotient, up, rest == 0 && lowBits == 0 && !sticky};
}

// value / 10^count for count from 1 to 27. `sticky` says the true value lies a little above `value`.
// Inlined, as Round and the normalization of every sum rest on it.
__attribute__((always_inline)) inline Dropped DropFewDigits(U128 value, int count, bool sticky) {
  const auto low = static_cast<std::uint64_t>(value), high = static_cast<std::uint64_t>(value >> 64);
  // The shift is spelled out on 64-bit halves, as count stays below 64.
  const U128 shifted = (static_cast<U128>(high >> count) << 64) | (low >> count) | (high << (64 - count));
  std::uint64_t rest = 0;
  const HalfWideDivisor& divisor = kPow5HalfWideDivisor[count];
  const U128 quotient = divisor.DivideWide(shifted, rest);
  return RoundingOf(quotient, rest, low, count, sticky, divisor.Value());
}

// value / 10^count rounded to nearest, ties to even, for count from 1 to 27, when the quotient fits
// 64 bits, as a money amount in whole rupiah does; nothing otherwise. Every money text comes this way.
//
// Half of 10^count is added first, so the floor of the quotient is the rounded one, except at a tie,
// where it lies one above an odd quotient. 10^count = 5^count x 2^count normalizes to the same
// divisor as 5^count, so one shift of the value by the difference of the two shifts and one division
// step with 5^count's reciprocal make the quotient; where that shift goes right, the bits it drops
// only tell a tie.
__attribute__((always_inline)) inline std::optional<std::uint64_t> RoundedNarrowQuotient(U128 value, int count) {
  const U128 raised = value + kPow10Wide[count] / 2;
  const auto high = static_cast<std::uint64_t>(raised >> 64);
  // Below 10^19 x 2^64 for every count past 19.
  if (high >= kPow10Narrow[std::min(count, kMaxPow10Narrow)]) return std::nullopt;
  const auto low = static_cast<std::uint64_t>(raised);
  const Divisor& divisor = kPow5Divisor[count];
  const int shift = divisor.Shift() - count;
  std::uint64_t u1 = 0, u0 = 0, dropped = 0;
  // Both shifts stay below 64, spelled out on the halves; ">> 1 >> (63 - n)" is ">> (64 - n)".
  if (shift >= 0) {
    u1 = (high << shift) | (low >> 1 >> (63 - shift));
    u0 = low << shift;
  } else {
    u1 = high >> -shift;
    u0 = (low >> -shift) | (high << 1 << (63 + shift));
    dropped = low & ((std::uint64_t{1} << -shift) - 1);
  }
  const std::uint64_t quotient = divisor.DivideNormalized(u1, u0);
  const bool tie = (u1 | dropped) == 0;
  return quotient - (tie & quotient & 1);
}

// value / 10^count for a value below 2^127 and count from 1 to 10, as a sum drops the digits that
// aligning or a carry added: one reciprocal multiplication by 10^count itself, its remainder compared
// with half of 10^count.
__attribute__((always_inline)) inline Dropped DropSumDigits(U128 value, int count) {
  std::uint64_t rest = 0;
  const HalfWideDivisor& divisor = kPow10HalfWideDivisor[count];
  const U128 quotient = divisor.DivideWide(value, rest);
  const std::uint64_t half = divisor.Value() / 2;
  const bool up = (rest > half) | ((rest == half) & ((static_cast<std::uint64_t>(quotient) & 1) != 0));
  return {quotient, up, rest == 0};
}

// The same for a value of up to 192 bits whose quotient fits 128 bits.
__attribute__((always_inline)) inline Dropped DropFewDigits(Wide value, int count, bool sticky) {
  const std::uint64_t low = value.Limb0();
  value.ShiftRight(count);
  // The upper 128 bits, below 2^127 after the shift, by the reciprocal, their quotient below 2^64 as
  // the whole one fits 128 bits; then the last limb by one step.
  std::uint64_t rest = 0;
  const U128 upper = kPow5HalfWideDivisor[count].DivideWide(value.High128(), rest);
  const std::uint64_t lower = kPow5Divisor[count].Divide(rest, value.Limb0());
  return RoundingOf((upper << 64) | lower, rest, low, count, sticky, kPow5Divisor[count].Value());
}

// value / 10^count for count >= 1, of 128 or 192 bits, where the quotient fits 128 bits. Beyond 27
// digits the lowest 27 go first: they lie below the rest, so after that they only count as sticky.
Dropped DropDigits(U128 value, std::int64_t count, bool sticky) {
  if (count > kMaxPow10Wide) return {0, false, value == 0 && !sticky};  // below 2^128
  if (count > kMaxPow5) {
    const Dropped lowest = DropFewDigits(value, kMaxPow5, sticky);
    value = lowest.quotient;
    sticky = !lowest.exact;
    count -= kMaxPow5;
  }
  return DropFewDigits(value, static_cast<int>(count), sticky);
}

// value / 10^count rounded to nearest, ties to even, for count from 1 to 28: Round's way for a quotient
// wider than 64 bits, kept out of line so that the narrow way needs no registers saved.
__attribute__((noinline)) U128 RoundedQuotient(U128 value, int count) {
  const Dropped dropped = count <= kMaxPow5 ? DropFewDigits(value, count, false) : DropDigits(value, count, false);
  return dropped.quotient + dropped.roundsUp;
}

__attribute__((always_inline)) inline Dropped DropDigits(const Wide& value, std::int64_t count, bool sticky) {
  if (value.Fits128()) return DropDigits(value.Low128(), count, sticky);
  if (count <= kMaxPow5) return DropFewDigits(value, static_cast<int>(count), sticky);
  // A quotient that fits 128 bits leaves at most 29 digits to drop below 2^192, and 27 of them bring
  // the rest below 2^128.
  const Dropped lowest = DropFewDigits(value, kMaxPow5, sticky);
  return DropDigits(lowest.quotient, count - kMaxPow5, !lowest.exact);
}

// NormalizeDigits' body, kept inline for the arithmetic, and with it the drops and RoundUp: their
// results are small structs, which inlined stay in registers instead of being stored a byte at a time
// and read back whole, a read that waits for the stores.
template <class Value>
__attribute__((always_inline)) inline Rounded Normalize(const Value& value, std::int64_t scale, bool sticky,
                                                        int maxScale) {
  const std::int64_t drop = std::max<std::int64_t>(scale - maxScale, FitDrop(value));
  if (drop <= 0) return {.coefficient = Low128(value), .scale = static_cast<int>(scale), .exact = !sticky};
  if (drop > scale) return {.overflow = true};
  const Dropped dropped = DropDigits(value, drop, sticky);
  Rounded result{.coefficient = dropped.quotient, .scale = static_cast<int>(scale - drop), .exact = dropped.exact};
  return RoundUp(result, dropped.roundsUp);
}

// The coefficients below which a shift by that many digits stays below 2^127, where the sum with
// another coefficient still fits 128 bits.
constexpr auto kHalfWideShiftLimit = [] {
  std::array<U128, Decimal::kMaxScale + 1> table{};
  for (int i = 0; i <= Decimal::kMaxScale; ++i) table[i] = (U128{1} << 127) / kPow10Wide[i];
  return table;
}();

// Scales the coefficient up by `shift` digits when that stays below 2^127.
bool AlignHalfWide(U128& coefficient, int shift) {
  if (shift == 0) return true;
  if (coefficient >= kHalfWideShiftLimit[shift]) return false;
  // A factor of 64 bits saves one of the three multiplications.
  coefficient *= shift <= kMaxPow10Narrow ? U128{kPow10Narrow[shift]} : kPow10Wide[shift];
  return true;
}

// The long division of coefficients: a divisor below 2^64 through its reciprocal, 19 quotient digits
// a step; a wider one with 128-bit division, 9 digits a step so that remainder x 10^9 fits 128 bits.
class NarrowDivision {
 public:
  static constexpr int kStepDigits = kMaxPow10Narrow;
  explicit NarrowDivision(const Divisor& divisor) : divisor_(divisor) {}
  U128 DivRem(U128 value, U128& remainder) const {
    std::uint64_t rest = 0;
    U128 quotient = divisor_.DivideWide(value, rest);
    remainder = rest;
    return quotient;
  }
  // floor(remainder x 10^digits / divisor), the remainder updated; below 2^64 as remainder < divisor.
  U128 NextDigits(U128& remainder, int digits) const {
    const U128 value = remainder * kPow10Narrow[digits];
    std::uint64_t high = static_cast<std::uint64_t>(value >> 64);
    const std::uint64_t quotient = divisor_.Divide(high, static_cast<std::uint64_t>(value));
    remainder = high;
    return quotient;
  }

 private:
  const Divisor& divisor_;
};

class WideDivision {
 public:
  static constexpr int kStepDigits = 9;
  explicit WideDivision(U128 divisor) : divisor_(divisor) {}
  U128 DivRem(U128 value, U128& remainder) const {
    const U128 quotient = value / divisor_;
    remainder = value - quotient * divisor_;
    return quotient;
  }
  U128 NextDigits(U128& remainder, int digits) const { return DivRem(remainder * kPow10Narrow[digits], remainder); }

 private:
  U128 divisor_;
};

constexpr int BitLength(U128 value) {
  const auto high = static_cast<std::uint64_t>(value >> 64);
  return high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(static_cast<std::uint64_t>(value));
}

// x 10^-scaleX / y 10^-scaleY for nonzero x and y, rounded like every other result.
template <class Division>
Rounded Quotient(U128 x, int scaleX, U128 y, int scaleY, const Division& division) {
  // An exact quotient keeps the scale difference, the least scale a written-out division would show.
  const int preferredScale = std::max(0, scaleX - scaleY);
  U128 remainder = 0;
  U128 quotient = division.DivRem(x, remainder);
  if (scaleX >= scaleY && remainder == 0) return {.coefficient = quotient, .scale = preferredScale};

  // The division goes on until at least one digit must be dropped again, so that rounding sees the
  // digit after the last one kept and the final remainder only counts as sticky: one place beyond the
  // largest scale, or sooner where the quotient certainly no longer fits. That bound is the least d
  // with 10^d > 2^(bits(y) + 97 - bits(x)), taken with 78914 / 2^18, just above log10(2); the quotient
  // stays below 2^102 then.
  const int fitBound = ((BitLength(y) + 97 - BitLength(x)) * 78914 >> 18) + 1;
  const int digits = std::min(Decimal::kMaxScale + 1 - scaleX + scaleY, fitBound);
  for (int done = 0; done < digits;) {
    const int step = std::min(Division::kStepDigits, digits - done);
    quotient = quotient * kPow10Narrow[step] + division.NextDigits(remainder, step);
    done += step;
  }
  // Below scale 0 the quotient is too large even as a whole number.
  const int scale = digits + scaleX - scaleY;
  if (scale < 0) return {.overflow = true};
  Rounded result = Normalize(quotient, scale, remainder != 0, Decimal::kMaxScale);
  if (result.exact) {
    while (result.scale > preferredScale) {
      std::uint64_t lastDigit = 0;
      const U128 shorter = kPow10Divisor[1].DivideWide(result.coefficient, lastDigit);
      if (lastDigit != 0) break;
      result.coefficient = shorter;
      --result.scale;
    }
  }
  return result;
}

// The exponent of a power of ten from its bit length, as 1233 / 4096 is just below log10(2).
constexpr int Pow10Exponent(std::uint64_t value) { return (64 - std::countl_zero(value)) * 1233 >> 12; }
static_assert([] {
  for (int i = 0; i <= kMaxPow10Narrow; ++i)
    if (Pow10Exponent(kPow10Narrow[i]) != i) return false;
  return true;
}());

// The exponent when `value` is a power of ten below 2^64, otherwise -1.
int PowerOfTen(std::uint64_t value) {
  const int exponent = Pow10Exponent(value);
  return exponent <= kMaxPow10Narrow && kPow10Narrow[exponent] == value ? exponent : -1;
}

// Whether the last digit is 0: even, and divisible by 5, where 2^64 leaves 1 so the halves' remainders add.
bool EndsInZero(U128 value) {
  const auto low = static_cast<std::uint64_t>(value), high = static_cast<std::uint64_t>(value >> 64);
  return (low & 1) == 0 && (low % 5 + high % 5) % 5 == 0;
}

// x 10^-scaleX / 10^exponent x 10^scaleY where the exact quotient, x at scale `natural`, has a scale
// the type holds: only the point moves. Like every exact quotient it then drops trailing zeros down
// to the scale difference, which is what the long division would end with.
Rounded ShiftPoint(U128 x, int natural, int preferredScale) {
  Rounded result{.coefficient = x, .scale = natural};
  while (result.scale > preferredScale && EndsInZero(result.coefficient)) {
    std::uint64_t zero = 0;
    result.coefficient = kPow10Divisor[1].DivideWide(result.coefficient, zero);
    --result.scale;
  }
  return result;
}

}  // namespace

namespace decimal_detail {

Rounded NormalizeDigits(U128 value, std::int64_t scale, bool sticky, int maxScale) {
  return Normalize(value, scale, sticky, maxScale);
}

Rounded NormalizeDigits(const Wide& value, std::int64_t scale, bool sticky, int maxScale) {
  return Normalize(value, scale, sticky, maxScale);
}

}  // namespace decimal_detail

Decimal Decimal::FromCoefficient(Uint128 coefficient, int scale, bool negative) {
  return Decimal(static_cast<std::uint64_t>(coefficient), static_cast<std::uint32_t>(coefficient >> 64), scale,
                 negative && coefficient != 0);
}

DecimalResult Decimal::AddSigned(Decimal a, Decimal b, bool negateB) {
  const int scale = std::max(a.scale_, b.scale_);
  const bool negativeA = a.negative_;
  const bool negativeB = b.negative_ != negateB;
  const bool subtract = negativeA != negativeB;
  U128 x = a.Coefficient(), y = b.Coefficient();
  if (AlignHalfWide(x, scale - a.scale_) && AlignHalfWide(y, scale - b.scale_)) {
    const bool negative = subtract && x < y ? negativeB : negativeA;
    const U128 result = !subtract ? x + y : x >= y ? x - y : y - x;
    if (result < kCoefficientLimit) return FromCoefficient(result, scale, negative);
    // Too long only by the few digits that the aligning or a carry added.
    const int drop = FitDrop(result);
    if (drop > scale) return DecimalError::Overflow;
    const Dropped dropped = result >> 127 == 0 ? DropSumDigits(result, drop) : DropFewDigits(result, drop, false);
    const Rounded sum = RoundUp({.coefficient = dropped.quotient, .scale = scale - drop}, dropped.roundsUp);
    if (sum.overflow) return DecimalError::Overflow;
    return FromCoefficient(sum.coefficient, sum.scale, negative);
  }
  Wide wideX = Wide::Product(a.Coefficient(), kPow10Wide[scale - a.scale_]);
  Wide wideY = Wide::Product(b.Coefficient(), kPow10Wide[scale - b.scale_]);
  bool negative = negativeA;
  if (!subtract) {
    wideX.Add(wideY);
  } else {
    if (wideX < wideY) {
      std::swap(wideX, wideY);
      negative = negativeB;
    }
    wideX.Sub(wideY);
  }
  Rounded sum = Normalize(wideX, scale, false, kMaxScale);
  if (sum.overflow) return DecimalError::Overflow;
  return FromCoefficient(sum.coefficient, sum.scale, negative);
}

DecimalResult operator+(Decimal a, Decimal b) { return Decimal::AddSigned(a, b, false); }

DecimalResult operator-(Decimal a, Decimal b) { return Decimal::AddSigned(a, b, true); }

DecimalResult operator*(Decimal a, Decimal b) {
  const bool negative = a.negative_ != b.negative_;
  const int scale = a.scale_ + b.scale_;
  const U128 x = a.Coefficient(), y = b.Coefficient();
  Rounded result;
  if (x >> 64 == 0 && y >> 64 == 0) {
    const U128 product = x * y;
    if (scale <= Decimal::kMaxScale && product < kCoefficientLimit)
      return Decimal::FromCoefficient(product, scale, negative);
    result = Normalize(product, scale, false, Decimal::kMaxScale);
  } else {
    result = Normalize(Wide::Product(x, y), scale, false, Decimal::kMaxScale);
  }
  if (result.overflow) return DecimalError::Overflow;
  return Decimal::FromCoefficient(result.coefficient, result.scale, negative);
}

DecimalResult operator/(Decimal a, Decimal b) {
  if (b.IsZero()) return DecimalError::DivideByZero;
  const bool negative = a.negative_ != b.negative_;
  const U128 x = a.Coefficient(), y = b.Coefficient();
  // Zero keeps the scale difference, as every exact quotient does.
  if (x == 0) return Decimal::FromCoefficient(0, std::max(0, a.scale_ - b.scale_), false);
  Rounded result;
  if (y >> 64 == 0) {
    const auto narrow = static_cast<std::uint64_t>(y);
    const int exponent = PowerOfTen(narrow);
    const int natural = a.scale_ + exponent - b.scale_;
    if (exponent >= 0 && natural >= 0 && natural <= Decimal::kMaxScale) {
      // A percentage and the like: dividing by a power of ten moves the point.
      result = ShiftPoint(x, natural, std::max(0, a.scale_ - b.scale_));
    } else {
      // The table holds the reciprocals of the other powers of ten; any other divisor takes one
      // division for its own.
      const Divisor divisor = exponent >= 0 ? kPow10Divisor[exponent] : Divisor(narrow);
      result = Quotient(x, a.scale_, y, b.scale_, NarrowDivision(divisor));
    }
  } else {
    result = Quotient(x, a.scale_, y, b.scale_, WideDivision(y));
  }
  if (result.overflow) return DecimalError::Overflow;
  return Decimal::FromCoefficient(result.coefficient, result.scale, negative);
}

std::weak_ordering operator<=>(Decimal a, Decimal b) {
  if (a.negative_ != b.negative_) return a.negative_ ? std::weak_ordering::less : std::weak_ordering::greater;
  std::strong_ordering magnitude = std::strong_ordering::equal;
  const int scale = std::max(a.scale_, b.scale_);
  U128 x = a.Coefficient(), y = b.Coefficient();
  if (AlignHalfWide(x, scale - a.scale_) && AlignHalfWide(y, scale - b.scale_)) {
    magnitude = x <=> y;
  } else {
    magnitude = Wide::Product(a.Coefficient(), kPow10Wide[scale - a.scale_]) <=>
                Wide::Product(b.Coefficient(), kPow10Wide[scale - b.scale_]);
  }
  return a.negative_ ? 0 <=> magnitude : magnitude;
}

Decimal Decimal::Round(int decimals) const {
  assert(decimals >= 0 && decimals <= kMaxScale);
  if (scale_ <= decimals) return *this;
  // Every money text comes this way. Dropping digits only shortens the coefficient, so the rounded
  // value always fits and needs no general normalization.
  const int drop = scale_ - decimals;
  if (drop <= kMaxPow5) {
    if (const std::optional<std::uint64_t> quotient = RoundedNarrowQuotient(Coefficient(), drop))
      return FromCoefficient(*quotient, decimals, negative_);
  }
  return FromCoefficient(RoundedQuotient(Coefficient(), drop), decimals, negative_);
}

DecimalResult operator+(DecimalResult a, DecimalResult b) {
  if (!a) return a;
  if (!b) return b;
  return *a + *b;
}

DecimalResult operator-(DecimalResult a, DecimalResult b) {
  if (!a) return a;
  if (!b) return b;
  return *a - *b;
}

DecimalResult operator*(DecimalResult a, DecimalResult b) {
  if (!a) return a;
  if (!b) return b;
  return *a * *b;
}

DecimalResult operator/(DecimalResult a, DecimalResult b) {
  if (!a) return a;
  if (!b) return b;
  return *a / *b;
}

DecimalResult operator-(DecimalResult a) {
  if (!a) return a;
  return -*a;
}

DecimalResult& operator+=(DecimalResult& a, DecimalResult b) { return a = a + b; }
DecimalResult& operator-=(DecimalResult& a, DecimalResult b) { return a = a - b; }
DecimalResult& operator*=(DecimalResult& a, DecimalResult b) { return a = a * b; }
DecimalResult& operator/=(DecimalResult& a, DecimalResult b) { return a = a / b; }

}  // namespace orv

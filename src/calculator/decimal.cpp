#include "calculator/decimal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>
#include <utility>

#include "calculator/wide_integer.h"

namespace orv {
namespace {

using decimal_detail::Divisor;
using decimal_detail::kMaxPow10Narrow;
using decimal_detail::kPow10Divisor;
using decimal_detail::kPow10Narrow;
using decimal_detail::U128;
using decimal_detail::Wide;

constexpr U128 kCoefficientLimit = U128{1} << 96;  // the first value that no longer fits
constexpr double kPow10Double[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Every power of ten that 128 bits hold.
constexpr int kMaxPow10Wide = 38;
constexpr auto kPow10Wide = [] {
  std::array<U128, kMaxPow10Wide + 1> table{};
  table[0] = 1;
  for (int i = 1; i <= kMaxPow10Wide; ++i) table[i] = table[i - 1] * 10;
  return table;
}();

struct Rounded {
  U128 coefficient = 0;
  int scale = 0;
  bool exact = true;
  bool overflow = false;
};

// One unit up in the last digit kept, unless that leaves the coefficient's range.
Rounded RoundUp(Rounded result) {
  if (result.coefficient + 1 < kCoefficientLimit) {
    ++result.coefficient;
  } else if (result.scale == 0) {
    result.overflow = true;
  }
  // Otherwise the value one step up needs a digit fewer after the point, which lies much farther
  // away than the largest coefficient at this scale: keeping it is the nearest.
  return result;
}

// The fewest trailing digits to drop so that `value` fits a coefficient: the least d with
// value < 2^96 x 10^d. Below 2^192 that is at most 29.
int FitDrop(const Wide& value) {
  if (value.Below96Bits()) return 0;
  // The low 64 bits of 2^96 x 10^d are zero, so value >= 2^96 x 10^d is (value >> 64) >= 10^d x 2^32.
  const U128 high = value.High128();
  // 1233 / 4096 lies just below log10(2): this starts at or below the answer.
  int drop = (value.BitLength() - 97) * 1233 >> 12;
  while (drop < 29 && high >= kPow10Wide[drop] << 32) ++drop;
  return drop;
}

int FitDrop(U128 value) { return value < kCoefficientLimit ? 0 : FitDrop(Wide(value)); }

U128 Low128(U128 value) { return value; }
U128 Low128(const Wide& value) { return value.Low128(); }

struct Dropped {
  U128 quotient;
  bool up;     // the quotient rounds up, half to even
  bool exact;  // nothing but zeros went
};

// The rounding of `quotient` after the last `digits` (1..19) dropped digits left `remainder`.
Dropped RoundDropped(U128 quotient, std::uint64_t remainder, int digits, bool sticky) {
  const std::uint64_t half = kPow10Narrow[digits] / 2;
  const bool odd = (quotient & 1) != 0;
  return {quotient, remainder > half || (remainder == half && (sticky || odd)), remainder == 0 && !sticky};
}

// value / 10^count for count >= 1. `sticky` says the true value lies a little above `value`. Digits
// that go before the last ones lie below them, so they only count as sticky.
Dropped DropDigits(U128 value, std::int64_t count, bool sticky) {
  if (count > kMaxPow10Wide) return {0, false, value == 0 && !sticky};  // less than half of 10^count
  std::uint64_t remainder = 0;
  if (count > kMaxPow10Narrow) {
    value = kPow10Divisor[kMaxPow10Narrow].DivideWide(value, remainder);
    sticky = remainder != 0 || sticky;
    count -= kMaxPow10Narrow;
  }
  const U128 quotient = kPow10Divisor[count].DivideWide(value, remainder);
  return RoundDropped(quotient, remainder, static_cast<int>(count), sticky);
}

// The same above 2^128: digits go 19 at a time until the rest fits 128 bits.
Dropped DropDigits(Wide value, std::int64_t count, bool sticky) {
  while (!value.Fits128()) {
    const int step = static_cast<int>(std::min<std::int64_t>(count, kMaxPow10Narrow));
    const std::uint64_t remainder = value.DivRem(kPow10Divisor[step]);
    count -= step;
    if (count == 0) return RoundDropped(value.Low128(), remainder, step, sticky);
    sticky = remainder != 0 || sticky;
  }
  return DropDigits(value.Low128(), count, sticky);
}

// Drops trailing digits of `value` x 10^-scale until at most maxScale remain after the point and the
// coefficient fits, rounding half to even. `sticky` says the true value lies a little above `value`
// (a nonzero remainder was already cut off). For a value of 128 or 192 bits.
template <class Value> Rounded Normalize(const Value& value, std::int64_t scale, bool sticky, int maxScale) {
  const std::int64_t drop = std::max<std::int64_t>(scale - maxScale, FitDrop(value));
  if (drop <= 0) return {.coefficient = Low128(value), .scale = static_cast<int>(scale), .exact = !sticky};
  if (drop > scale) return {.overflow = true};
  const Dropped dropped = DropDigits(value, drop, sticky);
  Rounded result{.coefficient = dropped.quotient, .scale = static_cast<int>(scale - drop), .exact = dropped.exact};
  return dropped.up ? RoundUp(result) : result;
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
  coefficient *= kPow10Wide[shift];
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

int BitLength(U128 value) {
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

// The divisor of 10^k from the table, any other through one division for its reciprocal.
Divisor DivisorOf(std::uint64_t value) {
  const int exponent = Pow10Exponent(value);
  if (exponent <= kMaxPow10Narrow && kPow10Narrow[exponent] == value) return kPow10Divisor[exponent];
  return Divisor(value);
}

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool Match(std::string_view text, std::size_t& pos, std::string_view token) {
  if (token.empty() || text.substr(pos, token.size()) != token) return false;
  pos += token.size();
  return true;
}

void SkipWhite(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && IsWhite(text[pos])) ++pos;
}

// Regions that group with a no-break space are typed with a plain one.
bool GroupsWithSpace(const NumberFormat& format) {
  return format.groupSeparator == "\u00A0" || format.groupSeparator == "\u202F";
}

constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes the digits of `value` so that they end just before `end`, two at a time; returns where they
// begin. Zero is "0".
char* WriteDigits(std::uint64_t value, char* end) {
  while (value >= 100) {
    end -= 2;
    std::memcpy(end, &kDigitPairs[value % 100 * 2], 2);
    value /= 100;
  }
  if (value >= 10) {
    end -= 2;
    std::memcpy(end, &kDigitPairs[value * 2], 2);
  } else {
    *--end = static_cast<char>('0' + value);
  }
  return end;
}

// The same for a coefficient: above 2^64 it is split at 10^19 and the low part zero-padded.
char* WriteCoefficient(U128 coefficient, char* end) {
  if (coefficient >> 64 == 0) return WriteDigits(static_cast<std::uint64_t>(coefficient), end);
  std::uint64_t low = 0;
  const U128 high = kPow10Divisor[kMaxPow10Narrow].DivideWide(coefficient, low);
  char* begin = WriteDigits(low, end);
  while (begin > end - kMaxPow10Narrow) *--begin = '0';
  return WriteDigits(static_cast<std::uint64_t>(high), begin);
}

}  // namespace

const char* DecimalErrorMessage(DecimalError error) {
  switch (error) {
    case DecimalError::None: return "no error";
    case DecimalError::Overflow: return "number outside the decimal range";
    case DecimalError::DivideByZero: return "division by zero";
    case DecimalError::BadFormat: return "not a number";
    case DecimalError::NotFinite: return "not a finite number";
  }
  return "unknown decimal error";
}

Decimal Decimal::FromCoefficient(Uint128 coefficient, int scale, bool negative) {
  return Decimal(static_cast<std::uint64_t>(coefficient), static_cast<std::uint32_t>(coefficient >> 64), scale,
                 negative && coefficient != 0);
}

DecimalResult Decimal::AddSigned(const Decimal& a, const Decimal& b, bool negateB) {
  const int scale = std::max(a.scale_, b.scale_);
  const bool negativeA = a.negative_;
  const bool negativeB = b.negative_ != negateB;
  U128 x = a.Coefficient(), y = b.Coefficient();
  if (AlignHalfWide(x, scale - a.scale_) && AlignHalfWide(y, scale - b.scale_)) {
    bool negative = negativeA;
    U128 result = x + y;
    if (negativeA != negativeB) {
      negative = x >= y ? negativeA : negativeB;
      result = x >= y ? x - y : y - x;
    }
    if (result < kCoefficientLimit) return FromCoefficient(result, scale, negative);
    Rounded sum = Normalize(result, scale, false, kMaxScale);
    if (sum.overflow) return DecimalError::Overflow;
    return FromCoefficient(sum.coefficient, sum.scale, negative);
  }
  Wide wideX = Wide::Product(a.Coefficient(), kPow10Wide[scale - a.scale_]);
  Wide wideY = Wide::Product(b.Coefficient(), kPow10Wide[scale - b.scale_]);
  bool negative = negativeA;
  if (negativeA == negativeB) {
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

DecimalResult operator+(const Decimal& a, const Decimal& b) { return Decimal::AddSigned(a, b, false); }

DecimalResult operator-(const Decimal& a, const Decimal& b) { return Decimal::AddSigned(a, b, true); }

DecimalResult operator*(const Decimal& a, const Decimal& b) {
  const bool negative = a.negative_ != b.negative_;
  const int scale = a.scale_ + b.scale_;
  const U128 x = a.Coefficient(), y = b.Coefficient();
  Rounded result;
  if (x >> 64 == 0 && y >> 64 == 0) {
    const U128 product = x * y;
    if (scale <= Decimal::kMaxScale && product < kCoefficientLimit) return Decimal::FromCoefficient(product, scale, negative);
    result = Normalize(product, scale, false, Decimal::kMaxScale);
  } else {
    result = Normalize(Wide::Product(x, y), scale, false, Decimal::kMaxScale);
  }
  if (result.overflow) return DecimalError::Overflow;
  return Decimal::FromCoefficient(result.coefficient, result.scale, negative);
}

DecimalResult operator/(const Decimal& a, const Decimal& b) {
  if (b.IsZero()) return DecimalError::DivideByZero;
  const bool negative = a.negative_ != b.negative_;
  const U128 x = a.Coefficient(), y = b.Coefficient();
  // Zero keeps the scale difference, as every exact quotient does.
  if (x == 0) return Decimal::FromCoefficient(0, std::max(0, a.scale_ - b.scale_), false);
  Rounded result;
  if (y >> 64 == 0) {
    const Divisor divisor = DivisorOf(static_cast<std::uint64_t>(y));
    result = Quotient(x, a.scale_, y, b.scale_, NarrowDivision(divisor));
  } else {
    result = Quotient(x, a.scale_, y, b.scale_, WideDivision(y));
  }
  if (result.overflow) return DecimalError::Overflow;
  return Decimal::FromCoefficient(result.coefficient, result.scale, negative);
}

std::weak_ordering operator<=>(const Decimal& a, const Decimal& b) {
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
  if (IsZero()) return FromCoefficient(0, decimals, false);
  Rounded result = Normalize(Coefficient(), scale_, false, decimals);
  return FromCoefficient(result.coefficient, result.scale, negative_);
}

DecimalResult Decimal::Parse(std::string_view text, const NumberFormat& format) {
  // Digits beyond this many are only looked at for rounding; the rest of the text is still checked.
  // 38 digits fit 128 bits and are nine more than a coefficient holds, so every digit that can
  // decide the rounding is kept.
  constexpr int kKeptDigits = 38;
  std::size_t pos = 0;
  bool negative = false;
  bool signSeen = false;
  SkipWhite(text, pos);
  if (Match(text, pos, format.negativeSign)) {
    negative = signSeen = true;
  } else if (Match(text, pos, format.positiveSign)) {
    signSeen = true;
  }

  U128 digits = 0;
  int kept = 0;
  std::int64_t scale = 0;
  bool sticky = false;
  bool tooLarge = false;
  bool digitSeen = false;
  bool inFraction = false;
  bool spaceGroups = GroupsWithSpace(format);
  while (pos < text.size()) {
    char c = text[pos];
    if (c >= '0' && c <= '9') {
      ++pos;
      digitSeen = true;
      const auto digit = static_cast<std::uint32_t>(c - '0');
      if (kept < kKeptDigits) {
        digits = digits * 10 + digit;
        if (digits != 0) ++kept;
        if (inFraction) ++scale;
      } else if (inFraction) {
        sticky = sticky || digit != 0;
      } else {
        tooLarge = true;
      }
      continue;
    }
    if (!inFraction && Match(text, pos, format.decimalSeparator)) {
      inFraction = true;
      continue;
    }
    bool group = !inFraction && digitSeen &&
                 (Match(text, pos, format.groupSeparator) || (spaceGroups && Match(text, pos, " ")));
    if (!group) break;
  }
  if (!digitSeen) return DecimalError::BadFormat;

  SkipWhite(text, pos);
  if (!signSeen) {
    if (Match(text, pos, format.negativeSign)) {
      negative = true;
      SkipWhite(text, pos);
    } else if (Match(text, pos, format.positiveSign)) {
      SkipWhite(text, pos);
    }
  }
  if (pos != text.size()) return DecimalError::BadFormat;
  if (tooLarge) return DecimalError::Overflow;

  Rounded result = Normalize(digits, scale, sticky, kMaxScale);
  if (result.overflow) return DecimalError::Overflow;
  return FromCoefficient(result.coefficient, result.scale, negative);
}

DecimalResult Decimal::FromDouble(double value) {
  if (!std::isfinite(value)) return DecimalError::NotFinite;
  if (value == 0) return Decimal();
  // "d.dddddddddddddde+x": the same 15 significant digits as the %.15G text.
  char buffer[32];
  auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
  std::uint64_t mantissa = 0;
  const char* p = buffer;
  for (; *p != 'e'; ++p) {
    if (*p != '.') mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  ++p;
  bool negativeExponent = *p++ == '-';
  int exponent = 0;
  std::from_chars(p, written.ptr, exponent);
  exponent = (negativeExponent ? -exponent : exponent) - 14;
  while (mantissa % 10 == 0) {
    mantissa /= 10;
    ++exponent;
  }
  if (exponent > kMaxScale) return DecimalError::Overflow;
  const Wide digits = exponent > 0 ? Wide::Product(mantissa, kPow10Wide[exponent]) : Wide(mantissa);
  Rounded result = Normalize(digits, std::max(0, -exponent), false, kMaxScale);
  if (result.overflow) return DecimalError::Overflow;
  return FromCoefficient(result.coefficient, result.scale, value < 0);
}

double Decimal::ToDouble() const {
  U128 coefficient = Coefficient();
  double magnitude = 0;
  if (coefficient < (U128{1} << 53) && scale_ <= 22) {
    // Both operands are exact doubles, so the one division rounds correctly.
    magnitude = static_cast<double>(static_cast<std::uint64_t>(coefficient)) / kPow10Double[scale_];
  } else {
    // "<digits>e-<scale>", parsed back with correct rounding.
    char buffer[48];
    char* end = buffer + sizeof buffer;
    char* begin = WriteDigits(scale_, end);
    *--begin = '-';
    *--begin = 'e';
    begin = WriteCoefficient(coefficient, begin);
    std::from_chars(begin, end, magnitude);
  }
  return negative_ ? -magnitude : magnitude;
}

std::string Decimal::ToString() const {
  // Written from the last digit back: at most 29 digits, a "0" before the point, the point and a sign.
  char buffer[48];
  char* end = buffer + sizeof buffer;
  char* begin = WriteCoefficient(Coefficient(), end);
  if (scale_ > 0) {
    char* point = end - scale_;
    while (begin >= point) *--begin = '0';
    // The whole part moves one place forward to make room for the point.
    std::memmove(begin - 1, begin, static_cast<std::size_t>(point - begin));
    --begin;
    point[-1] = '.';
  }
  if (negative_) *--begin = '-';
  return std::string(begin, end);
}

DecimalResult operator+(const DecimalResult& a, const DecimalResult& b) {
  if (!a) return a;
  if (!b) return b;
  return *a + *b;
}

DecimalResult operator-(const DecimalResult& a, const DecimalResult& b) {
  if (!a) return a;
  if (!b) return b;
  return *a - *b;
}

DecimalResult operator*(const DecimalResult& a, const DecimalResult& b) {
  if (!a) return a;
  if (!b) return b;
  return *a * *b;
}

DecimalResult operator/(const DecimalResult& a, const DecimalResult& b) {
  if (!a) return a;
  if (!b) return b;
  return *a / *b;
}

DecimalResult operator-(const DecimalResult& a) {
  if (!a) return a;
  return -*a;
}

DecimalResult& operator+=(DecimalResult& a, const DecimalResult& b) { return a = a + b; }
DecimalResult& operator-=(DecimalResult& a, const DecimalResult& b) { return a = a - b; }
DecimalResult& operator*=(DecimalResult& a, const DecimalResult& b) { return a = a * b; }
DecimalResult& operator/=(DecimalResult& a, const DecimalResult& b) { return a = a / b; }

std::ostream& operator<<(std::ostream& out, const Decimal& value) { return out << value.ToString(); }

}  // namespace orv

#include "calculator/decimal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <ostream>
#include <utility>

namespace orv {
namespace {

__extension__ typedef unsigned __int128 U128;

constexpr U128 kCoefficientLimit = U128{1} << 96;  // the first value that no longer fits
constexpr std::uint32_t kPow10[10] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
constexpr double kPow10Double[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr U128 Pow10(int e) {
  U128 value = 1;
  for (int i = 0; i < e; ++i) value *= 10;
  return value;
}

// Every power of ten that 128 bits hold.
constexpr int kMaxPow10Wide = 38;
constexpr auto kPow10Wide = [] {
  std::array<U128, kMaxPow10Wide + 1> table{};
  for (int i = 0; i <= kMaxPow10Wide; ++i) table[i] = Pow10(i);
  return table;
}();

// 2^96 x 10^d: a 128-bit value needs d digits dropped to fit a coefficient while it is at least this.
// From d = 10 on, no 128-bit value reaches it.
constexpr int kMaxFitDrop = 10;
constexpr auto kFitLimit = [] {
  std::array<U128, kMaxFitDrop> table{};
  for (int i = 0; i < kMaxFitDrop; ++i) table[i] = kCoefficientLimit * Pow10(i);
  return table;
}();

// Unsigned integer wide enough for the largest intermediate: a coefficient scaled by 10^57 in division.
class Wide {
 public:
  Wide() = default;
  explicit Wide(U128 value) {
    for (; value != 0; value >>= 32) limb_[size_++] = static_cast<std::uint32_t>(value);
  }

  bool IsZero() const { return size_ == 0; }
  bool FitsCoefficient() const { return size_ <= 3; }
  bool Fits128() const { return size_ <= 4; }
  int BitLength() const { return size_ == 0 ? 0 : size_ * 32 - std::countl_zero(limb_[size_ - 1]); }

  // Only when Fits128().
  U128 ToU128() const {
    U128 value = 0;
    for (int i = size_ - 1; i >= 0; --i) value = (value << 32) | limb_[i];
    return value;
  }

  void MulSmall(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      carry += static_cast<std::uint64_t>(limb_[i]) * factor;
      limb_[i] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    if (carry != 0) Push(static_cast<std::uint32_t>(carry));
  }

  void MulPow10(int exponent) {
    for (; exponent >= 9; exponent -= 9) MulSmall(kPow10[9]);
    if (exponent > 0) MulSmall(kPow10[exponent]);
  }

  void AddSmall(std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (int i = 0; i < size_ && carry != 0; ++i) {
      carry += limb_[i];
      limb_[i] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    if (carry != 0) Push(static_cast<std::uint32_t>(carry));
  }

  // Returns the remainder.
  std::uint32_t DivSmall(std::uint32_t divisor) { return DivBy(divisor); }

  // Returns the remainder. A divisor known when compiling divides by a multiplication, several times
  // faster than the division instruction; rounding divides by powers of ten all the time.
  template <std::uint32_t Divisor> std::uint32_t DivSmall() { return DivBy(Divisor); }

  // Divisor below 2^96, so (remainder << 32) never leaves 128 bits. Returns the remainder.
  U128 DivCoefficient(U128 divisor) {
    if (divisor >> 32 == 0) return DivSmall(static_cast<std::uint32_t>(divisor));
    U128 remainder = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      U128 current = (remainder << 32) | limb_[i];
      limb_[i] = static_cast<std::uint32_t>(current / divisor);
      remainder = current % divisor;
    }
    Trim();
    return remainder;
  }

  void Add(const Wide& other) {
    std::uint64_t carry = 0;
    int size = std::max(size_, other.size_);
    for (int i = 0; i < size; ++i) {
      carry += static_cast<std::uint64_t>(i < size_ ? limb_[i] : 0) + (i < other.size_ ? other.limb_[i] : 0);
      limb_[i] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    size_ = size;
    if (carry != 0) Push(static_cast<std::uint32_t>(carry));
  }

  // Only when *this >= other.
  void Sub(const Wide& other) {
    std::int64_t borrow = 0;
    for (int i = 0; i < size_; ++i) {
      std::int64_t difference = static_cast<std::int64_t>(limb_[i]) - (i < other.size_ ? other.limb_[i] : 0) - borrow;
      borrow = difference < 0;
      limb_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
    }
    Trim();
  }

  // Factors below 2^96.
  static Wide Product(U128 a, U128 b) {
    Wide x(a), y(b), product;
    product.size_ = x.size_ + y.size_;
    for (int i = 0; i < x.size_; ++i) {
      std::uint64_t carry = 0;
      for (int j = 0; j < y.size_; ++j) {
        carry += static_cast<std::uint64_t>(x.limb_[i]) * y.limb_[j] + product.limb_[i + j];
        product.limb_[i + j] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
      }
      product.limb_[i + y.size_] = static_cast<std::uint32_t>(carry);
    }
    product.Trim();
    return product;
  }

  friend std::strong_ordering operator<=>(const Wide& a, const Wide& b) {
    if (a.size_ != b.size_) return a.size_ <=> b.size_;
    for (int i = a.size_ - 1; i >= 0; --i) {
      if (a.limb_[i] != b.limb_[i]) return a.limb_[i] <=> b.limb_[i];
    }
    return std::strong_ordering::equal;
  }

 private:
  static constexpr int kLimbs = 10;

  // Inlined into each caller, so a constant divisor stays one.
  __attribute__((always_inline)) std::uint32_t DivBy(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      std::uint64_t current = (remainder << 32) | limb_[i];
      limb_[i] = static_cast<std::uint32_t>(current / divisor);
      remainder = current % divisor;
    }
    Trim();
    return static_cast<std::uint32_t>(remainder);
  }

  void Push(std::uint32_t limb) {
    assert(size_ < kLimbs);
    limb_[size_++] = limb;
  }
  void Trim() {
    while (size_ > 0 && limb_[size_ - 1] == 0) --size_;
  }

  std::uint32_t limb_[kLimbs] = {};
  int size_ = 0;
};

// What dividing by 10^count cut off: its leading digit, and whether any digit after it is nonzero.
struct Dropped {
  std::uint32_t leadingDigit;
  bool restNonzero;
};

template <int Count> Dropped DropDigits(Wide& value) {
  constexpr std::uint32_t kUnit = kPow10[Count - 1];
  std::uint32_t remainder = value.DivSmall<kPow10[Count]>();
  return {remainder / kUnit, remainder % kUnit != 0};
}

// Count from 1 to 9.
Dropped DropDigits(Wide& value, int count) {
  switch (count) {
    case 1: return DropDigits<1>(value);
    case 2: return DropDigits<2>(value);
    case 3: return DropDigits<3>(value);
    case 4: return DropDigits<4>(value);
    case 5: return DropDigits<5>(value);
    case 6: return DropDigits<6>(value);
    case 7: return DropDigits<7>(value);
    case 8: return DropDigits<8>(value);
    default: return DropDigits<9>(value);
  }
}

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

// Normalize for a nonzero value below 2^128 that must lose at least one digit: the digits go in one
// 128-bit division instead of limb by limb.
Rounded Normalize128(U128 value, std::int64_t scale, bool sticky, int maxScale) {
  std::int64_t drop = std::max<std::int64_t>(1, scale - maxScale);
  std::int64_t fit = 0;
  while (fit < kMaxFitDrop && value >= kFitLimit[fit]) ++fit;
  drop = std::max(drop, fit);
  if (drop > scale) return {.overflow = true};
  Rounded result{.scale = static_cast<int>(scale - drop)};
  if (drop > kMaxPow10Wide) {
    // Everything goes, and it is less than half a unit of the last digit kept.
    result.exact = false;
    return result;
  }
  U128 divisor = kPow10Wide[drop];
  result.coefficient = value / divisor;
  U128 remainder = value - result.coefficient * divisor;
  U128 half = divisor / 2;
  result.exact = remainder == 0 && !sticky;
  bool up = remainder > half || (remainder == half && (sticky || (result.coefficient & 1) != 0));
  return up ? RoundUp(result) : result;
}

// Drops trailing digits of `value` x 10^-scale until at most maxScale remain after the point and the
// coefficient fits, rounding half to even. `sticky` says the true value lies a little above `value`
// (a nonzero remainder was already cut off).
Rounded Normalize(Wide value, std::int64_t scale, bool sticky, int maxScale) {
  std::uint32_t roundDigit = 0;
  while (scale > maxScale || !value.FitsCoefficient()) {
    if (scale == 0) return {.overflow = true};
    if (value.IsZero()) {
      sticky = sticky || roundDigit != 0;
      roundDigit = 0;
      scale = maxScale;
      break;
    }
    // Digits dropped so far lie below the ones still to go, so they only count as sticky.
    if (value.Fits128()) return Normalize128(value.ToU128(), scale, sticky || roundDigit != 0, maxScale);
    // Drop up to nine digits at once when that many are certainly needed.
    std::int64_t count = std::max<std::int64_t>(1, scale - maxScale);
    count = std::max<std::int64_t>(count, (value.BitLength() - 97) * 3 / 10);
    count = std::min<std::int64_t>({count, 9, scale});
    Dropped dropped = DropDigits(value, static_cast<int>(count));
    sticky = sticky || roundDigit != 0 || dropped.restNonzero;
    roundDigit = dropped.leadingDigit;
    scale -= count;
  }
  Rounded result{.coefficient = value.ToU128(), .scale = static_cast<int>(scale)};
  result.exact = roundDigit == 0 && !sticky;
  bool up = roundDigit > 5 || (roundDigit == 5 && (sticky || (result.coefficient & 1) != 0));
  return up ? RoundUp(result) : result;
}

// The coefficients below which a shift by that many digits stays below 2^96, and below 2^127.
constexpr auto kShiftLimit = [] {
  std::array<U128, Decimal::kMaxScale + 1> table{};
  for (int i = 0; i <= Decimal::kMaxScale; ++i) table[i] = kCoefficientLimit / kPow10Wide[i];
  return table;
}();
constexpr auto kHalfWideShiftLimit = [] {
  std::array<U128, Decimal::kMaxScale + 1> table{};
  for (int i = 0; i <= Decimal::kMaxScale; ++i) table[i] = (U128{1} << 127) / kPow10Wide[i];
  return table;
}();

// Scales the coefficient to `scale` digits after the point in 128 bits when the result still fits 96.
bool AlignFast(U128 coefficient, int shift, U128& aligned) {
  if (coefficient >= kShiftLimit[shift]) return false;
  aligned = coefficient * kPow10Wide[shift];
  return true;
}

// The same below 2^127, where the sum of two still fits 128 bits.
bool AlignHalfWide(U128 coefficient, int shift, U128& aligned) {
  if (coefficient >= kHalfWideShiftLimit[shift]) return false;
  aligned = coefficient * kPow10Wide[shift];
  return true;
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

std::string CoefficientDigits(U128 coefficient) {
  if (coefficient >> 64 == 0) {
    // Whole rupiah amounts all come this way, without the 128-bit division below.
    char digits[20];
    auto written = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint64_t>(coefficient));
    return std::string(digits, written.ptr);
  }
  constexpr std::uint64_t kChunk = 10000000000000000000ull;  // 10^19
  char buffer[40];
  char* end = buffer + sizeof buffer;
  char* begin = end;
  do {
    std::uint64_t chunk = static_cast<std::uint64_t>(coefficient % kChunk);
    coefficient /= kChunk;
    for (int i = 0; i < 19 && (chunk != 0 || coefficient != 0); ++i, chunk /= 10) *--begin = char('0' + chunk % 10);
  } while (coefficient != 0);
  if (begin == end) *--begin = '0';
  return std::string(begin, end);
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
  int scale = std::max(a.scale_, b.scale_);
  bool negativeA = a.negative_;
  bool negativeB = b.negative_ != negateB;
  U128 x = 0, y = 0;
  if (AlignHalfWide(a.Coefficient(), scale - a.scale_, x) && AlignHalfWide(b.Coefficient(), scale - b.scale_, y)) {
    bool negative = negativeA;
    U128 result = x + y;
    if (negativeA != negativeB) {
      negative = x >= y ? negativeA : negativeB;
      result = x >= y ? x - y : y - x;
    }
    if (result < kCoefficientLimit) return FromCoefficient(result, scale, negative);
    Rounded sum = Normalize128(result, scale, false, kMaxScale);
    if (sum.overflow) return DecimalError::Overflow;
    return FromCoefficient(sum.coefficient, sum.scale, negative);
  }
  Wide wideX(a.Coefficient()), wideY(b.Coefficient());
  wideX.MulPow10(scale - a.scale_);
  wideY.MulPow10(scale - b.scale_);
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
  bool negative = a.negative_ != b.negative_;
  int scale = a.scale_ + b.scale_;
  U128 x = a.Coefficient(), y = b.Coefficient();
  if (x >> 64 == 0 && y >> 64 == 0 && scale <= Decimal::kMaxScale) {
    U128 product = x * y;
    if (product < kCoefficientLimit) return Decimal::FromCoefficient(product, scale, negative);
  }
  Rounded product = Normalize(Wide::Product(x, y), scale, false, Decimal::kMaxScale);
  if (product.overflow) return DecimalError::Overflow;
  return Decimal::FromCoefficient(product.coefficient, product.scale, negative);
}

DecimalResult operator/(const Decimal& a, const Decimal& b) {
  if (b.IsZero()) return DecimalError::DivideByZero;
  bool negative = a.negative_ != b.negative_;
  U128 x = a.Coefficient(), y = b.Coefficient();
  // An exact quotient keeps the scale difference, the least scale a written-out division would show.
  int preferredScale = std::max(0, a.scale_ - b.scale_);
  if (a.scale_ >= b.scale_ && x % y == 0) return Decimal::FromCoefficient(x / y, preferredScale, negative);

  // One digit beyond the largest scale, so rounding always has a digit to look at.
  constexpr int kWorkScale = Decimal::kMaxScale + 1;
  Wide quotient(x);
  quotient.MulPow10(kWorkScale - a.scale_ + b.scale_);
  bool inexact = quotient.DivCoefficient(y) != 0;
  Rounded result = Normalize(quotient, kWorkScale, inexact, Decimal::kMaxScale);
  if (result.overflow) return DecimalError::Overflow;
  if (result.exact) {
    while (result.scale > preferredScale && result.coefficient % 10 == 0) {
      result.coefficient /= 10;
      --result.scale;
    }
  }
  return Decimal::FromCoefficient(result.coefficient, result.scale, negative);
}

std::weak_ordering operator<=>(const Decimal& a, const Decimal& b) {
  if (a.negative_ != b.negative_) return a.negative_ ? std::weak_ordering::less : std::weak_ordering::greater;
  std::strong_ordering magnitude = std::strong_ordering::equal;
  U128 x = 0, y = 0;
  int scale = std::max(a.scale_, b.scale_);
  if (AlignFast(a.Coefficient(), scale - a.scale_, x) && AlignFast(b.Coefficient(), scale - b.scale_, y)) {
    magnitude = x <=> y;
  } else {
    Wide wideX(a.Coefficient()), wideY(b.Coefficient());
    wideX.MulPow10(scale - a.scale_);
    wideY.MulPow10(scale - b.scale_);
    magnitude = wideX <=> wideY;
  }
  return a.negative_ ? 0 <=> magnitude : magnitude;
}

Decimal Decimal::Round(int decimals) const {
  assert(decimals >= 0 && decimals <= kMaxScale);
  if (scale_ <= decimals) return *this;
  if (IsZero()) return FromCoefficient(0, decimals, false);
  // Every money text comes this way: one division, no limbs.
  Rounded result = Normalize128(Coefficient(), scale_, false, decimals);
  return FromCoefficient(result.coefficient, result.scale, negative_);
}

DecimalResult Decimal::Parse(std::string_view text, const NumberFormat& format) {
  // Digits beyond this many are only looked at for rounding; the rest of the text is still checked.
  constexpr int kKeptDigits = 60;
  std::size_t pos = 0;
  bool negative = false;
  bool signSeen = false;
  SkipWhite(text, pos);
  if (Match(text, pos, format.negativeSign)) {
    negative = signSeen = true;
  } else if (Match(text, pos, format.positiveSign)) {
    signSeen = true;
  }

  Wide digits;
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
      std::uint32_t digit = static_cast<std::uint32_t>(c - '0');
      if (kept < kKeptDigits) {
        digits.MulSmall(10);
        digits.AddSmall(digit);
        if (!digits.IsZero()) ++kept;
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
  Wide digits(mantissa);
  if (exponent > 0) digits.MulPow10(exponent);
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
    std::string text = CoefficientDigits(coefficient) + "e-" + std::to_string(scale_);
    std::from_chars(text.data(), text.data() + text.size(), magnitude);
  }
  return negative_ ? -magnitude : magnitude;
}

std::string Decimal::ToString() const {
  std::string digits = CoefficientDigits(Coefficient());
  std::size_t scale = scale_;
  if (scale > 0) {
    if (digits.size() <= scale) digits.insert(0, scale + 1 - digits.size(), '0');
    digits.insert(digits.size() - scale, 1, '.');
  }
  if (negative_) digits.insert(0, 1, '-');
  return digits;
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

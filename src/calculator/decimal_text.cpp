// The decimal's text: reading numbers in a number format, printing them, and going to and from double.
#include "calculator/decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>

#include "calculator/decimal_rounding.h"

namespace orv {
namespace {

using decimal_detail::kMaxPow10Narrow;
using decimal_detail::kPow10Divisor;
using decimal_detail::kPow10Wide;
using decimal_detail::NormalizeDigits;
using decimal_detail::Rounded;
using decimal_detail::U128;
using decimal_detail::Wide;

constexpr double kPow10Double[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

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

void WritePair(std::uint64_t pair, char* out) { std::memcpy(out, &kDigitPairs[pair * 2], 2); }

// Exactly four digits, as two pairs computed side by side.
void WriteFour(std::uint64_t value, char* out) {
  WritePair(value / 100, out);
  WritePair(value % 100, out + 2);
}

// Writes the digits of `value` so that they end just before `end`; returns where they begin. Zero is
// "0". Eight digits go at a time, split in halves and pairs that do not wait on each other, which
// shortens the chain of dependent divisions that one pair after the other would make.
char* WriteDigits(std::uint64_t value, char* end) {
  while (value >= 100000000) {
    const std::uint64_t eight = value % 100000000;
    value /= 100000000;
    end -= 8;
    WriteFour(eight / 10000, end);
    WriteFour(eight % 10000, end + 4);
  }
  if (value >= 10000) {
    end -= 4;
    WriteFour(value % 10000, end);
    value /= 10000;
  }
  if (value >= 100) {
    end -= 2;
    WritePair(value % 100, end);
    value /= 100;
  }
  if (value >= 10) {
    end -= 2;
    WritePair(value, end);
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

  Rounded result = NormalizeDigits(digits, scale, sticky, kMaxScale);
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
  Rounded result = NormalizeDigits(digits, std::max(0, -exponent), false, kMaxScale);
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
  TextBuffer buffer;
  return std::string(ToChars(buffer));
}

std::string_view Decimal::ToChars(TextBuffer& buffer) const {
  // Written from the last digit back. Filling a string itself instead would cost more: for 8 to 15
  // characters GCC fills it with "rep stos", which is slow to start.
  char* end = buffer.data() + buffer.size();
  char* begin = WriteCoefficient(Coefficient(), end);
  if (scale_ > 0) {
    char* point = end - scale_;
    // A "0" before the point when there are only fraction digits: 0.05, not .05.
    while (begin >= point) *--begin = '0';
    // The whole digits move one place forward to make room for the point.
    std::copy(begin, point, begin - 1);
    --begin;
    point[-1] = '.';
  }
  if (negative_) *--begin = '-';
  return std::string_view(begin, end);
}

std::ostream& operator<<(std::ostream& out, const Decimal& value) { return out << value.ToString(); }

}  // namespace orv

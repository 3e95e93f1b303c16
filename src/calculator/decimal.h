// Decimal: the base-10 number type of every calculator amount. A 96-bit coefficient, a sign and a scale
// of 0..28 digits after the point; arithmetic is exact when the result fits and otherwise rounds to the
// nearest value the type holds, ties to even. Reads plain numbers in a given number format and prints
// plain text; money text and regional output are not made here.
#pragma once

#include <array>
#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/numbers.h"

namespace orv {

enum class DecimalError : std::uint8_t {
  None,
  Overflow,      // the result lies outside the range of the type
  DivideByZero,
  BadFormat,     // the text is not a number in the format asked for
  NotFinite,     // a double that is NaN or infinite
};

const char* DecimalErrorMessage(DecimalError error);

class DecimalResult;

class Decimal {
 public:
  static constexpr int kMaxScale = 28;

  constexpr Decimal() = default;

  template <std::integral T>
    requires(!std::same_as<T, bool> && sizeof(T) <= 8)
  constexpr Decimal(T value) {
    if constexpr (std::is_signed_v<T>) {
      negative_ = value < 0;
      low_ = negative_ ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    } else {
      low_ = value;
    }
  }

  // 79228162514264337593543950335 and its negative.
  static constexpr Decimal Max() { return Decimal(~std::uint64_t{0}, ~std::uint32_t{0}, 0, false); }
  static constexpr Decimal Min() { return Decimal(~std::uint64_t{0}, ~std::uint32_t{0}, 0, true); }

  // White space around, one leading or trailing sign, digits with group separators, an optional
  // fraction; no exponent. Fraction digits beyond what the type holds are rounded.
  static DecimalResult Parse(std::string_view text, const NumberFormat& format = {});

  // Goes through the double's text with 15 significant digits, so the result has at most 15.
  static DecimalResult FromDouble(double value);

  // The nearest double.
  double ToDouble() const;

  // Plain digits with "." before the scale's digits and "-" when negative: 1.50 stays "1.50".
  std::string ToString() const;

  // Room for any text of ToString: 29 digits, a "0" before the point, the point and a sign.
  using TextBuffer = std::array<char, 32>;
  // ToString's text, written into `buffer` rather than a new string.
  std::string_view ToChars(TextBuffer& buffer) const;

  // At most `decimals` (0..28) digits after the point, ties to even: 2.5 becomes 2, 3.5 becomes 4.
  Decimal Round(int decimals = 0) const;

  // The value when it is a whole number within 64 bits, as a rounded amount of money is.
  std::optional<std::int64_t> AsInt64() const {
    if (scale_ != 0 || high_ != 0 || low_ > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return negative_ ? -static_cast<std::int64_t>(low_) : static_cast<std::int64_t>(low_);
  }

  int Scale() const { return scale_; }
  bool IsZero() const { return low_ == 0 && high_ == 0; }
  bool IsNegative() const { return negative_; }

  Decimal operator-() const { return IsZero() ? *this : Decimal(low_, high_, scale_, !negative_); }

  // By value: 1.5 == 1.50.
  friend bool operator==(Decimal a, Decimal b) { return (a <=> b) == 0; }
  friend std::weak_ordering operator<=>(Decimal a, Decimal b);

  // Operands and results go by value: 16 bytes each, they pass in two registers, where a copy through
  // memory would be read back in other widths than it was written and wait for the store.
  friend DecimalResult operator+(Decimal a, Decimal b);
  friend DecimalResult operator-(Decimal a, Decimal b);
  friend DecimalResult operator*(Decimal a, Decimal b);
  friend DecimalResult operator/(Decimal a, Decimal b);

 private:
  __extension__ typedef unsigned __int128 Uint128;

  constexpr Decimal(std::uint64_t low, std::uint32_t high, int scale, bool negative)
      : low_(low), high_(high), scale_(static_cast<std::uint8_t>(scale)), negative_(negative) {}

  Uint128 Coefficient() const { return (static_cast<Uint128>(high_) << 64) | low_; }
  // A zero never carries a sign.
  static Decimal FromCoefficient(Uint128 coefficient, int scale, bool negative);
  static DecimalResult AddSigned(Decimal a, Decimal b, bool negateB);

  std::uint64_t low_ = 0;
  std::uint32_t high_ = 0;
  std::uint8_t scale_ = 0;
  bool negative_ = false;
};

// A decimal or the reason an operation could not produce one. Arithmetic on results carries the first
// error along, so a whole formula is checked once at the end.
class DecimalResult {
 public:
  constexpr DecimalResult(Decimal value) : value_(value) {}
  // Lets whole numbers join a formula directly: (price / 100) * 20.
  template <std::integral T>
    requires(!std::same_as<T, bool> && sizeof(T) <= 8)
  constexpr DecimalResult(T value) : value_(value) {}
  constexpr DecimalResult(DecimalError error) : error_(error) {}

  bool Ok() const { return error_ == DecimalError::None; }
  explicit operator bool() const { return Ok(); }
  DecimalError Error() const { return error_; }

  // Only when Ok(); a failed result holds zero.
  const Decimal& Value() const { return value_; }
  const Decimal& operator*() const { return value_; }
  const Decimal* operator->() const { return &value_; }

 private:
  // The error takes the value's tail padding, so a result fits two registers and comes back from an
  // operation in them rather than through memory, where reading it back whole would stall.
  [[no_unique_address]] Decimal value_;
  DecimalError error_ = DecimalError::None;
};
static_assert(sizeof(DecimalResult) == 16);

DecimalResult operator+(DecimalResult a, DecimalResult b);
DecimalResult operator-(DecimalResult a, DecimalResult b);
DecimalResult operator*(DecimalResult a, DecimalResult b);
DecimalResult operator/(DecimalResult a, DecimalResult b);
DecimalResult operator-(DecimalResult a);
DecimalResult& operator+=(DecimalResult& a, DecimalResult b);
DecimalResult& operator-=(DecimalResult& a, DecimalResult b);
DecimalResult& operator*=(DecimalResult& a, DecimalResult b);
DecimalResult& operator/=(DecimalResult& a, DecimalResult b);

std::ostream& operator<<(std::ostream& out, const Decimal& value);

}  // namespace orv

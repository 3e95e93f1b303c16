// The unsigned integer arithmetic beneath Decimal: division by a divisor below 2^64 through its
// reciprocal instead of the division instruction, and a 192-bit integer for the intermediates of
// addition, multiplication and conversion. Nothing here knows about scales or rounding.
#pragma once

#include <array>
#include <bit>
#include <compare>
#include <cstdint>

namespace orv::decimal_detail {

__extension__ typedef unsigned __int128 U128;

// Division by a fixed divisor below 2^64 as two multiplications. The divisor is shifted until its top
// bit is set and its reciprocal is taken once; each 128-by-64-bit step then estimates the quotient
// from the reciprocal and corrects it at most twice (Moeller and Granlund, "Improved division by
// invariant integers", 2011, algorithm 4). The division instruction costs several times as much,
// and GCC calls a library routine for every 128-bit division, even by a constant.
class Divisor {
 public:
  constexpr Divisor() : Divisor(1) {}
  // One 128-bit division: for a divisor known only at run time it pays when it divides two limbs.
  constexpr explicit Divisor(std::uint64_t divisor)
      : divisor_(divisor),
        shift_(std::countl_zero(divisor)),
        normalized_(divisor << shift_),
        // floor((2^128 - 1) / normalized) - 2^64, written so that it fits 128 bits.
        reciprocal_(static_cast<std::uint64_t>(((static_cast<U128>(~normalized_) << 64) | ~std::uint64_t{0}) /
                                               normalized_)) {}

  constexpr std::uint64_t Value() const { return divisor_; }

  // (high x 2^64 + low) / divisor for high < divisor; the remainder replaces high.
  constexpr std::uint64_t Divide(std::uint64_t& high, std::uint64_t low) const {
    // Both shifted with the divisor; ">> 1 >> (63 - shift)" is ">> (64 - shift)" without a shift by 64.
    std::uint64_t u1 = (high << shift_) | (low >> 1 >> (63 - shift_));
    const std::uint64_t quotient = DivideNormalized(u1, low << shift_);
    high = u1 >> shift_;
    return quotient;
  }

  // The division step on a value already shifted left by Shift() bits, u1 below Normalized(); the
  // remainder, shifted likewise, replaces u1. For a caller that shifts its value by another amount
  // on the way, and so saves the shifts here.
  constexpr int Shift() const { return shift_; }
  constexpr std::uint64_t Normalized() const { return normalized_; }
  constexpr std::uint64_t DivideNormalized(std::uint64_t& u1, std::uint64_t u0) const {
    const U128 estimate = static_cast<U128>(reciprocal_) * u1 + ((static_cast<U128>(u1) << 64) | u0);
    std::uint64_t quotient = static_cast<std::uint64_t>(estimate >> 64) + 1;
    std::uint64_t remainder = u0 - quotient * normalized_;  // modulo 2^64, as the algorithm wants
    // The estimate is one too high about half the time: corrected without a branch, which would
    // mispredict that often. All ones subtracts one from the quotient and adds back the divisor.
    const std::uint64_t tooHigh = 0 - static_cast<std::uint64_t>(remainder > static_cast<std::uint64_t>(estimate));
    quotient += tooHigh;
    remainder += tooHigh & normalized_;
    if (remainder >= normalized_) [[unlikely]] {
      ++quotient;
      remainder -= normalized_;
    }
    u1 = remainder;
    return quotient;
  }

  // value / divisor for any value; the remainder goes to `remainder`.
  constexpr U128 DivideWide(U128 value, std::uint64_t& remainder) const {
    std::uint64_t high = static_cast<std::uint64_t>(value >> 64);
    U128 quotient = 0;
    if (high >= divisor_) {
      std::uint64_t rest = 0;
      quotient = static_cast<U128>(Divide(rest, high)) << 64;
      high = rest;
    }
    quotient |= Divide(high, static_cast<std::uint64_t>(value));
    remainder = high;
    return quotient;
  }

 private:
  std::uint64_t divisor_;
  int shift_;
  std::uint64_t normalized_;
  std::uint64_t reciprocal_;
};

// Division of a value below 2^127 by a fixed divisor below 2^64 as one multiplication by its
// reciprocal: the high half of a 128-by-128-bit product, whose four partial products do not wait on
// each other, where Divisor takes two dependent steps for a value above 2^64. With l the divisor's
// bit length and m = ceil(2^(127 + l) / divisor), below 2^128, floor(value x m / 2^(127 + l)) is the
// quotient for every value below 2^127 (Granlund and Montgomery, "Division by invariant integers
// using multiplication", 1994, theorem 4.2).
class HalfWideDivisor {
 public:
  constexpr HalfWideDivisor() = default;
  // Not a power of two, whose reciprocal would need a bit more.
  constexpr explicit HalfWideDivisor(std::uint64_t divisor);

  constexpr std::uint64_t Value() const { return divisor_; }

  // value / divisor for value < 2^127; the remainder goes to `remainder`.
  constexpr U128 DivideWide(U128 value, std::uint64_t& remainder) const {
    const auto x0 = static_cast<std::uint64_t>(value), x1 = static_cast<std::uint64_t>(value >> 64);
    const auto m0 = static_cast<std::uint64_t>(magic_), m1 = static_cast<std::uint64_t>(magic_ >> 64);
    const U128 p00 = static_cast<U128>(x0) * m0, p01 = static_cast<U128>(x0) * m1;
    const U128 p10 = static_cast<U128>(x1) * m0, p11 = static_cast<U128>(x1) * m1;
    const U128 middle = (p00 >> 64) + static_cast<std::uint64_t>(p01) + static_cast<std::uint64_t>(p10);
    const U128 high = p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
    const U128 quotient = high >> shift_;
    // The remainder is below the divisor, so 64 bits of each side tell it.
    remainder = x0 - static_cast<std::uint64_t>(quotient) * divisor_;
    return quotient;
  }

 private:
  std::uint64_t divisor_ = 0;
  int shift_ = 0;  // l - 1: the product's high half is already shifted by 128
  U128 magic_ = 0;
};

// Every power of ten below 2^64, and a divisor for each; the same for the powers of five up to 5^27,
// the largest below 2^64.
inline constexpr int kMaxPow10Narrow = 19;
inline constexpr auto kPow10Narrow = [] {
  std::array<std::uint64_t, kMaxPow10Narrow + 1> table{};
  table[0] = 1;
  for (int i = 1; i <= kMaxPow10Narrow; ++i) table[i] = table[i - 1] * 10;
  return table;
}();
inline constexpr auto kPow10Divisor = [] {
  std::array<Divisor, kMaxPow10Narrow + 1> table{};
  for (int i = 0; i <= kMaxPow10Narrow; ++i) table[i] = Divisor(kPow10Narrow[i]);
  return table;
}();
inline constexpr int kMaxPow5 = 27;
inline constexpr auto kPow5Divisor = [] {
  std::array<Divisor, kMaxPow5 + 1> table{};
  std::uint64_t power = 1;
  for (int i = 0; i <= kMaxPow5; ++i, power *= 5) table[i] = Divisor(power);
  return table;
}();

// An unsigned integer of three 64-bit limbs, least significant first: room for a coefficient times
// 10^28 and for the product of two coefficients. No operation here may carry beyond 192 bits.
class Wide {
 public:
  constexpr Wide() = default;
  constexpr explicit Wide(U128 value)
      : limb_{static_cast<std::uint64_t>(value), static_cast<std::uint64_t>(value >> 64), 0} {}

  // Factors below 2^96, so the product stays below 2^192.
  static constexpr Wide Product(U128 a, U128 b) {
    const std::uint64_t a0 = static_cast<std::uint64_t>(a), a1 = static_cast<std::uint64_t>(a >> 64);
    const std::uint64_t b0 = static_cast<std::uint64_t>(b), b1 = static_cast<std::uint64_t>(b >> 64);
    const U128 low = static_cast<U128>(a0) * b0;
    // a1 and b1 are below 2^32, so each cross product is below 2^96 and their sum with the carry fits.
    const U128 middle = (low >> 64) + static_cast<U128>(a0) * b1 + static_cast<U128>(a1) * b0;
    Wide product;
    product.limb_[0] = static_cast<std::uint64_t>(low);
    product.limb_[1] = static_cast<std::uint64_t>(middle);
    product.limb_[2] = static_cast<std::uint64_t>(middle >> 64) + a1 * b1;
    return product;
  }

  constexpr bool Fits128() const { return limb_[2] == 0; }
  constexpr bool Below96Bits() const { return limb_[2] == 0 && limb_[1] >> 32 == 0; }
  constexpr int BitLength() const {
    for (int i = 2; i >= 0; --i)
      if (limb_[i] != 0) return 64 * i + 64 - std::countl_zero(limb_[i]);
    return 0;
  }
  // The low 128 bits, and the value shifted right by 64.
  constexpr U128 Low128() const { return (static_cast<U128>(limb_[1]) << 64) | limb_[0]; }
  constexpr U128 High128() const { return (static_cast<U128>(limb_[2]) << 64) | limb_[1]; }

  constexpr void Add(const Wide& other) {
    U128 carry = 0;
    for (int i = 0; i < 3; ++i) {
      carry += static_cast<U128>(limb_[i]) + other.limb_[i];
      limb_[i] = static_cast<std::uint64_t>(carry);
      carry >>= 64;
    }
  }

  // Only when *this >= other.
  constexpr void Sub(const Wide& other) {
    std::uint64_t borrow = 0;
    for (int i = 0; i < 3; ++i) {
      const U128 difference = static_cast<U128>(limb_[i]) - other.limb_[i] - borrow;
      limb_[i] = static_cast<std::uint64_t>(difference);
      borrow = static_cast<std::uint64_t>(difference >> 127);  // the top bit is set after a wrap
    }
  }

  // Shifts right by 1 to 63 bits.
  constexpr void ShiftRight(int bits) {
    limb_[0] = (limb_[0] >> bits) | (limb_[1] << (64 - bits));
    limb_[1] = (limb_[1] >> bits) | (limb_[2] << (64 - bits));
    limb_[2] >>= bits;
  }
  constexpr std::uint64_t Limb0() const { return limb_[0]; }

  // Divides in place, most significant limb first; returns the remainder.
  constexpr std::uint64_t DivRem(const Divisor& divisor) {
    std::uint64_t remainder = 0;
    for (int i = 2; i >= 0; --i) {
      if (remainder == 0 && limb_[i] < divisor.Value()) {
        // A leading limb below the divisor is the first remainder; its quotient limb is zero.
        remainder = limb_[i];
        limb_[i] = 0;
      } else {
        limb_[i] = divisor.Divide(remainder, limb_[i]);
      }
    }
    return remainder;
  }

  friend constexpr std::strong_ordering operator<=>(const Wide& a, const Wide& b) {
    for (int i = 2; i >= 0; --i)
      if (a.limb_[i] != b.limb_[i]) return a.limb_[i] <=> b.limb_[i];
    return std::strong_ordering::equal;
  }

 private:
  std::uint64_t limb_[3] = {};
};

constexpr HalfWideDivisor::HalfWideDivisor(std::uint64_t divisor)
    : divisor_(divisor), shift_(63 - std::countl_zero(divisor)) {
  const int bits = 64 - std::countl_zero(divisor);
  // 2^(127 + bits) as 2^95 x 2^(32 + bits), both factors below 2^96.
  Wide power = Wide::Product(U128{1} << 95, U128{1} << (32 + bits));
  const bool inexact = power.DivRem(Divisor(divisor)) != 0;
  magic_ = power.Low128() + inexact;
}

// The powers of five from 5^1 to 5^27 as reciprocals for values below 2^127 (5^0 is left unset).
inline constexpr auto kPow5HalfWideDivisor = [] {
  std::array<HalfWideDivisor, kMaxPow5 + 1> table{};
  std::uint64_t power = 5;
  for (int i = 1; i <= kMaxPow5; ++i, power *= 5) table[i] = HalfWideDivisor(power);
  return table;
}();

}  // namespace orv::decimal_detail

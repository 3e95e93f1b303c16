// Shared by the decimal's arithmetic and its text: powers of ten and the rounding of a digit string
// to what the type holds.
#pragma once

#include <array>
#include <cstdint>

#include "calculator/wide_integer.h"

namespace orv::decimal_detail {

// Every power of ten that 128 bits hold.
inline constexpr int kMaxPow10Wide = 38;
inline constexpr auto kPow10Wide = [] {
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

// Drops trailing digits of `value` x 10^-scale until at most maxScale remain after the point and the
// coefficient fits, rounding half to even. `sticky` says the true value lies a little above `value`
// (a nonzero remainder was already cut off). For a value of 128 or 192 bits.
Rounded NormalizeDigits(U128 value, std::int64_t scale, bool sticky, int maxScale);
Rounded NormalizeDigits(const Wide& value, std::int64_t scale, bool sticky, int maxScale);

}  // namespace orv::decimal_detail

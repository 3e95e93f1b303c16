// The text entries of a show-unit package, parsed the way the device writes numbers.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "content/inter_o_dlc_manager.h"

namespace orv {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool Take(std::string_view& s, std::string_view token) {
  if (token.empty() || !s.starts_with(token)) return false;
  s.remove_prefix(token.size());
  return true;
}

// A leading sign in the format's form; the plain ASCII signs are understood too.
bool TakeSign(std::string_view& s, const NumberFormat& format, bool* negative) {
  if (Take(s, format.negativeSign) || Take(s, "-")) {
    *negative = true;
    return true;
  }
  return Take(s, format.positiveSign) || Take(s, "+");
}

}  // namespace

// Blanks around the number and a leading sign; no group separators.
std::optional<int32_t> InterODlcManager::ParseCount(std::string_view text, const NumberFormat& format) {
  std::string_view s = Trim(text);
  bool negative = false;
  TakeSign(s, format, &negative);
  if (s.empty()) return std::nullopt;
  for (char c : s)
    if (!IsDigit(c)) return std::nullopt;
  std::string digits = (negative ? "-" : "") + std::string(s);
  int32_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// Blanks around the number, a leading sign, group separators in the whole part, the decimal
// separator and an exponent. The value must be a finite float.
std::optional<float> InterODlcManager::ParseFloat(std::string_view text, const NumberFormat& format) {
  std::string_view s = Trim(text);
  bool negative = false;
  TakeSign(s, format, &negative);
  std::string plain = negative ? "-" : "";
  bool digits = false;
  while (!s.empty()) {
    if (IsDigit(s.front())) {
      plain += s.front();
      s.remove_prefix(1);
      digits = true;
    } else if (!digits || !Take(s, format.groupSeparator)) {
      break;
    }
  }
  if (Take(s, format.decimalSeparator)) {
    plain += '.';
    while (!s.empty() && IsDigit(s.front())) {
      plain += s.front();
      s.remove_prefix(1);
      digits = true;
    }
  }
  if (!digits) return std::nullopt;
  if (!s.empty() && (s.front() == 'e' || s.front() == 'E')) {
    s.remove_prefix(1);
    plain += 'e';
    bool negativeExponent = false;
    TakeSign(s, format, &negativeExponent);
    if (negativeExponent) plain += '-';
    if (s.empty() || !IsDigit(s.front())) return std::nullopt;
    while (!s.empty() && IsDigit(s.front())) {
      plain += s.front();
      s.remove_prefix(1);
    }
  }
  if (!s.empty()) return std::nullopt;
  float value = 0;
  auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The values go one after another into a buffer of three per group, so groups of the wrong size
// shift the vectors; too many values, fewer than six groups or one bad number fail. Only the
// first eighteen values are kept, whatever the text's size.
std::optional<std::array<Vec3, 6>> InterODlcManager::ParsePlacement(std::string_view text, const NumberFormat& format) {
  constexpr size_t kValues = 18;
  std::array<float, kValues> kept{};
  const size_t capacity = 3 * (size_t(std::count(text.begin(), text.end(), ';')) + 1);
  size_t values = 0;
  size_t start = 0;
  while (true) {
    size_t end = text.find(';', start);
    std::string_view group = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    size_t at = 0;
    while (true) {
      size_t stop = group.find('^', at);
      auto value = ParseFloat(group.substr(at, stop == std::string_view::npos ? std::string_view::npos : stop - at),
                              format);
      if (!value) return std::nullopt;
      if (values == capacity) return std::nullopt;
      if (values < kValues) kept[values] = *value;
      ++values;
      if (stop == std::string_view::npos) break;
      at = stop + 1;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (capacity < kValues) return std::nullopt;
  std::array<Vec3, 6> vectors;
  for (size_t i = 0; i < vectors.size(); ++i) vectors[i] = {kept[3 * i], kept[3 * i + 1], kept[3 * i + 2]};
  return vectors;
}

}  // namespace orv

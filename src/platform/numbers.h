// Numbers as the device writes them: the double-precision power function and the regional
// number format of a locale. Parsing and formatting with a format are the callers'.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

inline double Pow(double base, double exponent) { return std::pow(base, exponent); }

// Separators are UTF-8 text; several regions group digits with a (narrow) no-break space.
struct NumberFormat {
  std::string decimalSeparator = ".";
  std::string groupSeparator = ",";
  std::string negativeSign = "-";
  std::string positiveSign = "+";
  friend bool operator==(const NumberFormat&, const NumberFormat&) = default;
};

// The format of a locale tag: "id-ID", "de_DE.UTF-8" and "de" are understood, letter case is
// ignored; a language alone takes its main region's format. "", "C" and "POSIX" give the
// invariant format (the default NumberFormat). None for a language we do not know.
std::optional<NumberFormat> NumberFormatForLocale(std::string_view tag);

// The format of the device's current locale (Device::LocaleTag); invariant when unknown.
NumberFormat CurrentNumberFormat();

}  // namespace orv

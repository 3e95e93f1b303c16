/*
 * Finds the decimal, group and minus signs for a locale tag in a fixed table. The tag is cut,
 * lowered and split into language and region; the region's entry is tried first, then the
 * language's. No entry gives nullopt, which CurrentNumberFormat turns into the default format for
 * the device's locale.
 */
#include "platform/numbers.h"

#include <cctype>
#include <string>

#include "platform/device.h"

namespace orv {
namespace {

// Separators after the common locale data. A region entry overrides its language's main one.
struct FormatEntry {
  std::string_view tag;  // language, or language-region, lower case
  // Text and not a char, because signs such as U+00A0 take more than one byte in UTF-8.
  std::string_view decimal;
  std::string_view group;
  std::string_view minus = "-";
};

constexpr std::string_view kNbsp = "\u00A0";
constexpr std::string_view kNarrowNbsp = "\u202F";
constexpr std::string_view kMinus = "\u2212";

constexpr FormatEntry kFormats[] = {
    {"en", ".", ","},           {"en-za", ",", kNbsp},      {"id", ",", "."},           {"ms", ".", ","},
    {"de", ",", "."},           {"de-at", ",", kNbsp},      {"de-ch", ".", "\u2019"},   {"de-li", ".", "\u2019"},
    {"nl", ",", "."},           {"es", ",", "."},           {"es-mx", ".", ","},        {"es-us", ".", ","},
    {"it", ",", "."},           {"it-ch", ".", "\u2019"},   {"pt", ",", "."},           {"pt-pt", ",", kNbsp},
    {"fr", ",", kNarrowNbsp},   {"fr-ca", ",", kNbsp},      {"ru", ",", kNbsp},         {"uk", ",", kNbsp},
    {"pl", ",", kNbsp},         {"cs", ",", kNbsp},         {"sv", ",", kNbsp, kMinus}, {"nb", ",", kNbsp, kMinus},
    {"no", ",", kNbsp, kMinus}, {"fi", ",", kNbsp, kMinus}, {"da", ",", "."},           {"tr", ",", "."},
    {"vi", ",", "."},           {"ja", ".", ","},           {"zh", ".", ","},           {"ko", ".", ","},
    {"th", ".", ","},           {"hi", ".", ","},           {"fil", ".", ","},
};

// Compares exactly, so the tag must already be lower case with '-' between its parts.
const FormatEntry* Find(std::string_view tag) {
  for (const auto& e : kFormats)
    if (e.tag == tag) return &e;
  return nullptr;
}

// Accepts lower-case ASCII only, so it is meant for text already lowered; empty text fails.
bool AllLetters(std::string_view s) {
  for (char c : s)
    if (c < 'a' || c > 'z') return false;
  return !s.empty();
}

bool AllDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

}  // namespace

std::optional<NumberFormat> NumberFormatForLocale(std::string_view tag) {
  // POSIX names carry an encoding and a modifier: "de_DE.UTF-8@euro".
  tag = tag.substr(0, tag.find_first_of(".@"));
  // These name no language, so they get the default format and not nullopt, which stands for a
  // language that isn't known.
  if (tag.empty() || tag == "C" || tag == "POSIX") return NumberFormat{};

  std::string lower;
  // "de_AT" becomes "de-at", the form of the table's tags. The cast is needed because tolower is
  // undefined for negative char values.
  for (char c : tag) lower += c == '_' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
  std::string_view rest = lower;
  std::string_view language = rest.substr(0, rest.find('-'));
  if (language.size() < 2 || language.size() > 3 || !AllLetters(language)) return std::nullopt;

  // The region is the first two-letter or three-digit subtag after the language ("zh-Hant-TW").
  std::string_view region;
  // `at` stands on the '-' before the subtag being read. For "zh-hant-tw" it starts at 2, where
  // "hant" is too long for a region, then moves to 7, where "tw" is taken and ends the loop.
  for (size_t at = language.size(); at < rest.size() && region.empty();) {
    size_t next = rest.find('-', at + 1);
    std::string_view sub = rest.substr(at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
    if ((sub.size() == 2 && AllLetters(sub)) || (sub.size() == 3 && AllDigits(sub))) region = sub;
    at = next == std::string_view::npos ? rest.size() : next;
  }

  // "de-at" has an entry of its own and groups with a no-break space; "de-de" has none and falls
  // back to "de", which groups with ".".
  const FormatEntry* e = region.empty() ? nullptr : Find(std::string(language) + "-" + std::string(region));
  if (!e) e = Find(language);
  if (!e) return std::nullopt;
  return NumberFormat{std::string(e->decimal), std::string(e->group), std::string(e->minus)};
}

// Needs an installed device, as GetDevice() stops the program without one.
NumberFormat CurrentNumberFormat() { return NumberFormatForLocale(GetDevice().LocaleTag()).value_or(NumberFormat{}); }

}  // namespace orv

/*
 * Turns a comma-separated list of enum names into numbered entries and resolves a loosely typed
 * value against them. A value that matches no entry ends in an exception whose text names the
 * accepted choices and the value that was given.
 */
#include <string>

#include "platform/reflect.h"

namespace orv {
namespace {

std::string Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\n");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\n");
  return std::string(s.substr(b, e - b + 1));
}

// Strings are quoted so that the text "true" can be told from the boolean. Numbers print with six
// decimals, so 2 reads 2.000000.
std::string Describe(const Value& v) {
  if (std::holds_alternative<std::monostate>(v)) return "none";
  if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (auto* d = std::get_if<double>(&v)) return std::to_string(*d);
  return "\"" + std::get<std::string>(v) + "\"";
}

}  // namespace

std::vector<EnumEntry> ParseEnumNames(const char* commaSeparated) {
  std::vector<EnumEntry> entries;
  std::string_view all(commaSeparated);
  int32_t value = 0;
  while (!all.empty()) {
    size_t comma = all.find(',');
    std::string name = Trim(all.substr(0, comma));
    // An empty piece uses up no number: "A,,B" gives A = 0 and B = 1.
    if (!name.empty()) entries.push_back({name, value++});
    if (comma == std::string_view::npos) break;
    all.remove_prefix(comma + 1);
  }
  return entries;
}

// Returns the exception for the caller to throw.
std::invalid_argument ValueMismatch(const Value& v, std::string_view wanted) {
  return std::invalid_argument("expected " + std::string(wanted) + ", got " + Describe(v));
}

// Accepts an exact, case-sensitive name or a number equal to an entry's value; 1.5 matches none.
// Booleans and empty values fall through to the error.
int32_t EnumValueByName(const std::vector<EnumEntry>& entries, const Value& v) {
  if (auto* s = std::get_if<std::string>(&v)) {
    for (const auto& e : entries)
      if (e.name == *s) return e.value;
  } else if (auto* d = std::get_if<double>(&v)) {
    for (const auto& e : entries)
      if (e.value == *d) return e.value;
  }
  std::string names;
  for (const auto& e : entries) names += (names.empty() ? "" : ", ") + e.name;
  throw ValueMismatch(v, "one of " + names);
}

}  // namespace orv

/*
 * Turns the text of a script value into a typed ScriptValue and back, and compares such values.
 * ParseValue tries the forms in a fixed order: quoted string, vector, reserved word, number, bare
 * word. Format writes them out again with strings quoted. Lists can be formatted, compared and
 * searched, but ParseValue refuses their "[...]" form, so they have to be built through
 * ScriptValue::List. Nothing here keeps state between calls.
 */
#include "host/script_value.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace orv::script {
namespace {

// Absolute slack, whatever the size of the numbers. Equality is therefore not transitive: 0 equals
// 0.00008 and that equals 0.00016, yet 0 and 0.00016 differ.
constexpr double kTolerance = 1e-4;

// The result is a view into the caller's characters, so it must not outlive them. A trailing '\r'
// goes too, which lets lines with Windows endings parse.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::optional<double> ParseNumber(std::string_view s) {
  s = Trim(s);
  if (s.empty()) return std::nullopt;
  double d = 0;
  const char* begin = s.data();
  // from_chars takes a leading minus but no plus, so the plus is stepped over by hand.
  if (*begin == '+') ++begin;
  auto [end, ec] = std::from_chars(begin, s.data() + s.size(), d);
  // The number must use up the whole text: "12px" stops at the p and is refused here, after which
  // ParseValue takes it as a bare word.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return d;
}

std::string FormatNumber(double d) {
  // Whole numbers print in full, where %.6g would turn 1000000 into 1e+06. The 1e15 limit keeps
  // the cast within long long.
  if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e15) return std::to_string(static_cast<long long>(d));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", d);
  return buf;
}

std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    // The escapes mirror those ParseValue undoes, so a quoted string reads back as the same text.
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

}  // namespace

ScriptValue ScriptValue::Bool(bool b) {
  ScriptValue v;
  v.kind = Kind::Bool;
  v.boolean = b;
  return v;
}
ScriptValue ScriptValue::Number(double d) {
  ScriptValue v;
  v.kind = Kind::Number;
  v.number = d;
  return v;
}
ScriptValue ScriptValue::String(std::string s) {
  ScriptValue v;
  v.kind = Kind::String;
  v.text = std::move(s);
  return v;
}
ScriptValue ScriptValue::Vector(std::vector<double> c) {
  ScriptValue v;
  v.kind = Kind::Vector;
  v.vector = std::move(c);
  return v;
}
ScriptValue ScriptValue::List(std::vector<ScriptValue> l) {
  ScriptValue v;
  v.kind = Kind::List;
  v.list = std::move(l);
  return v;
}

std::optional<ScriptValue> ParseValue(std::string_view text, std::string* error) {
  text = Trim(text);
  auto fail = [&](std::string why) -> std::optional<ScriptValue> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (text.empty()) return fail("missing value");
  if (text.front() == '"') {
    std::string out;
    size_t i = 1;
    for (; i < text.size() && text[i] != '"'; ++i) {
      if (text[i] != '\\') {
        out += text[i];
        continue;
      }
      // Steps onto the escaped character, and the loop's own ++i then steps past it, so an escaped
      // quote does not end the string.
      if (++i == text.size()) return fail("unfinished escape in " + std::string(text));
      char e = text[i];
      if (e == 'n') out += '\n';
      else if (e == 't') out += '\t';
      else if (e == '"' || e == '\\') out += e;
      else return fail(std::string("unknown escape \\") + e);
    }
    // The loop stops at the first bare quote or at the end of the text; only a quote in last place
    // is right. For "a"b it stops at index 2 while the last index is 3, so the text is refused.
    if (i != text.size() - 1) return fail("unterminated or trailing text after string " + std::string(text));
    return ScriptValue::String(out);
  }
  if (text.front() == '(') {
    if (text.back() != ')') return fail("vector without closing ')': " + std::string(text));
    std::vector<double> parts;
    // The text starts with '(' and ends with ')', so it has at least two characters and size() - 2
    // cannot wrap.
    std::string_view inner = text.substr(1, text.size() - 2);
    while (true) {
      size_t comma = inner.find(',');
      // Without a comma, substr takes the rest, which is the last component. Empty components, as
      // in (1,,2) or (), fail in ParseNumber.
      auto n = ParseNumber(inner.substr(0, comma));
      if (!n) return fail("vector component is not a number: " + std::string(text));
      parts.push_back(*n);
      if (comma == std::string_view::npos) break;
      inner.remove_prefix(comma + 1);
    }
    if (parts.size() < 2 || parts.size() > 4) return fail("a vector has 2 to 4 components: " + std::string(text));
    return ScriptValue::Vector(parts);
  }
  if (text == "true") return ScriptValue::Bool(true);
  if (text == "false") return ScriptValue::Bool(false);
  if (text == "none") return ScriptValue::None();
  // Has to come before the bare-word check, which accepts digits and would make 12 a string.
  if (auto n = ParseNumber(text)) return ScriptValue::Number(*n);
  for (char c : text)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
      return fail("not a value: " + std::string(text) + " (strings are quoted)");
  return ScriptValue::String(std::string(text));
}

std::string Format(const ScriptValue& v) {
  switch (v.kind) {
    case ScriptValue::Kind::None: return "none";
    case ScriptValue::Kind::Bool: return v.boolean ? "true" : "false";
    case ScriptValue::Kind::Number: return FormatNumber(v.number);
    case ScriptValue::Kind::String: return Quote(v.text);
    case ScriptValue::Kind::Vector: {
      std::string out = "(";
      for (size_t i = 0; i < v.vector.size(); ++i) out += (i ? ", " : "") + FormatNumber(v.vector[i]);
      return out + ")";
    }
    case ScriptValue::Kind::List: {
      std::string out = "[";
      for (size_t i = 0; i < v.list.size(); ++i) out += (i ? ", " : "") + Format(v.list[i]);
      return out + "]";
    }
  }
  return "?";
}

bool Equal(const ScriptValue& a, const ScriptValue& b) {
  // No conversion between kinds: the number 1 equals neither true nor the string "1".
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case ScriptValue::Kind::None: return true;
    case ScriptValue::Kind::Bool: return a.boolean == b.boolean;
    case ScriptValue::Kind::Number: return std::abs(a.number - b.number) <= kTolerance;
    case ScriptValue::Kind::String: return a.text == b.text;
    case ScriptValue::Kind::Vector:
      if (a.vector.size() != b.vector.size()) return false;
      for (size_t i = 0; i < a.vector.size(); ++i)
        if (std::abs(a.vector[i] - b.vector[i]) > kTolerance) return false;
      return true;
    case ScriptValue::Kind::List:
      if (a.list.size() != b.list.size()) return false;
      for (size_t i = 0; i < a.list.size(); ++i)
        if (!Equal(a.list[i], b.list[i])) return false;
      return true;
  }
  return false;
}

std::optional<int> CompareNumbers(const ScriptValue& a, const ScriptValue& b) {
  if (a.kind != ScriptValue::Kind::Number || b.kind != ScriptValue::Kind::Number) return std::nullopt;
  // Tested before the order, so two numbers that Equal accepts are neither less nor greater here.
  if (std::abs(a.number - b.number) <= kTolerance) return 0;
  return a.number < b.number ? -1 : 1;
}

bool Contains(const ScriptValue& haystack, const ScriptValue& needle) {
  if (haystack.kind == ScriptValue::Kind::String && needle.kind == ScriptValue::Kind::String)
    return haystack.text.find(needle.text) != std::string::npos;
  // Elements are matched whole through Equal: a list holding "apple" does not contain "app",
  // though the string "apple" does.
  if (haystack.kind == ScriptValue::Kind::List)
    for (auto& e : haystack.list)
      if (Equal(e, needle)) return true;
  return false;
}

}  // namespace orv::script

// Values of the script language: none, bools, numbers, "strings", vectors (x, y[, z[, w]]) and
// lists (what an array of scalars reads as). Bare words other than true, false and none are
// strings too, so enum names compare by name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::script {

struct ScriptValue {
  enum class Kind { None, Bool, Number, String, Vector, List };
  Kind kind = Kind::None;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<double> vector;
  std::vector<ScriptValue> list;

  static ScriptValue None() { return {}; }
  static ScriptValue Bool(bool b);
  static ScriptValue Number(double d);
  static ScriptValue String(std::string s);
  static ScriptValue Vector(std::vector<double> v);
  static ScriptValue List(std::vector<ScriptValue> l);
};

// Parses one value; the error names what was wrong.
std::optional<ScriptValue> ParseValue(std::string_view text, std::string* error);
std::string Format(const ScriptValue& v);

// Numbers and vector components are equal within 1e-4.
bool Equal(const ScriptValue& a, const ScriptValue& b);
// For < <= > >=: numbers only; nullopt when either side is not a number.
std::optional<int> CompareNumbers(const ScriptValue& a, const ScriptValue& b);
// A string contains a substring; a list contains an element.
bool Contains(const ScriptValue& haystack, const ScriptValue& needle);

}  // namespace orv::script

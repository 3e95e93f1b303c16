/*
 * Parses and prints handler bindings such as Door.Open(2, "left"). The parser goes through the
 * text once with a cursor that each helper leaves just past what it took, and a failure throws
 * with the column of that cursor. Printing always writes the parentheses and quotes strings as
 * JSON, so a bare name comes back quoted.
 */
#include "engine/scene_file/binding_text.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace orv {
namespace {

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

class BindingParser {
 public:
  // Keeps a view, so the text must outlive the parser.
  explicit BindingParser(std::string_view text) : s_(text) {}

  // The argument list is optional: "A.B" and "A.B()" both give no arguments. Blanks may surround
  // names and arguments but not the dot, and a comma must be followed by another argument.
  Binding Parse() {
    Binding b;
    SkipBlanks();
    b.controller = Name("a controller class");
    if (!Take('.')) Fail("expected \".\" after the controller class");
    b.handler = Name("a handler name");
    SkipBlanks();
    if (Take('(')) {
      SkipBlanks();
      if (!Take(')')) {
        for (;;) {
          SkipBlanks();
          b.args.push_back(Argument());
          SkipBlanks();
          if (Take(')')) break;
          if (!Take(',')) Fail("expected \",\" or \")\"");
        }
      }
      SkipBlanks();
    }
    if (i_ != s_.size()) Fail("unexpected text");
    return b;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::invalid_argument(what + " at column " + std::to_string(i_ + 1) + " of \"" + std::string(s_) + "\"");
  }
  bool Take(char c) {
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  void SkipBlanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
  }
  std::string Name(const char* what) {
    if (i_ >= s_.size() || !IsNameStart(s_[i_])) Fail(std::string("expected ") + what);
    size_t start = i_;
    while (i_ < s_.size() && IsNameChar(s_[i_])) ++i_;
    return std::string(s_.substr(start, i_ - start));
  }
  Value Argument() {
    if (i_ >= s_.size()) Fail("expected an argument");
    char c = s_[i_];
    if (c == '"') return String();
    if (c == '-' || (c >= '0' && c <= '9')) return Number();
    if (IsNameStart(c)) {
      std::string name = Name("an argument");
      // Only the whole word counts: "trueish" is an ordinary name and becomes a string.
      if (name == "true") return true;
      if (name == "false") return false;
      return name;
    }
    Fail("expected a number, a string, true, false or a name");
  }
  Value String() {
    // Finds the closing quote, stepping over a backslash together with the character after it, so
    // \" does not end the string. That step can pass the end of the text, hence the >= below. The
    // piece is decoded with its quotes on, as a JSON string.
    size_t start = i_++;
    while (i_ < s_.size() && s_[i_] != '"') i_ += s_[i_] == '\\' ? 2 : 1;
    if (i_ >= s_.size()) Fail("unterminated string");
    ++i_;
    try {
      return nlohmann::json::parse(s_.substr(start, i_ - start)).get<std::string>();
    } catch (const nlohmann::json::exception&) {
      Fail("bad escape in string");
    }
  }
  Value Number() {
    // Takes every character a number could contain, then requires from_chars to use them all:
    // "1-2" stops after the 1 and is refused. The cursor goes back so that the column points at
    // the number's start.
    size_t start = i_;
    while (i_ < s_.size() && std::string_view("+-.0123456789eE").find(s_[i_]) != std::string_view::npos) ++i_;
    double d = 0;
    auto [end, ec] = std::from_chars(s_.data() + start, s_.data() + i_, d);
    if (ec != std::errc() || end != s_.data() + i_) {
      i_ = start;
      Fail("bad number");
    }
    return d;
  }

  std::string_view s_;
  size_t i_ = 0;
};

}  // namespace

Binding ParseBinding(std::string_view text) { return BindingParser(text).Parse(); }

std::string FormatValue(const Value& value) {
  if (auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  if (auto* s = std::get_if<std::string>(&value)) return nlohmann::json(*s).dump();
  if (auto* d = std::get_if<double>(&value)) {
    char buf[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // which fits in 32 characters.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *d);
    return std::string(buf, end);
  }
  // Reached when the value holds neither a bool, a string nor a double.
  return "none";
}

std::string FormatBinding(const Binding& binding) {
  std::string text = binding.controller + "." + binding.handler + "(";
  for (size_t i = 0; i < binding.args.size(); ++i) text += (i ? ", " : "") + FormatValue(binding.args[i]);
  return text + ")";
}

}  // namespace orv

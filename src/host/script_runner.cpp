/*
 * Turns a script's text into calls on a table of verbs and sums up the run as an exit code. Run
 * strips each line of its comment and hands it to Execute, which splits it into words, finds the
 * verb and calls its function with the rest. Verbs that need time call Frames, whose fault stays
 * in fault_ until Run reads it after the command. Failed expectations only raise failures_, so
 * they show in the final code without stopping the loop.
 */
#include "host/script_runner.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <sstream>

#include "host/script_commands.h"

namespace orv::script {
namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// A # inside quotes is text: `say "a#b" # note` keeps everything up to the second #. A backslash
// there skips the next character, so an escaped quote does not end the string.
std::string StripComment(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\' && quoted) {
      ++i;
      continue;
    }
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '#' && !quoted) return line.substr(0, i);
  }
  return line;
}

}  // namespace

std::vector<std::string> SplitWords(const std::string& line, std::string* error) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    std::string word;
    int depth = 0;
    bool quoted = false;
    for (; i < line.size(); ++i) {
      char c = line[i];
      if (quoted) {
        word += c;
        if (c == '\\' && i + 1 < line.size()) word += line[++i];
        else if (c == '"') quoted = false;
        continue;
      }
      // A blank ends a word only outside parentheses: `set A.b (1, 2)` gives set, A.b and (1, 2).
      if ((c == ' ' || c == '\t') && depth == 0) break;
      if (c == '"') quoted = true;
      if (c == '(') ++depth;
      if (c == ')') --depth;
      word += c;
    }
    if (quoted || depth != 0) {
      *error = quoted ? "unterminated string" : "unbalanced parentheses";
      return {};
    }
    words.push_back(word);
  }
  return words;
}

ScriptRunner::ScriptRunner(Options options) : options_(std::move(options)) {
  AddCommand("wait", "wait SECONDS", [this](const std::vector<std::string>& args) -> std::string {
    if (args.size() != 1) return kWrongUsage;
    auto s = Number(args[0]);
    if (!s || *s < 0) return "wait takes a number of seconds";
    // Rounds up to whole frames: at 1/60 s, 0.01 s is 0.6 of a frame and runs one, 0.5 s runs 30.
    // The 1e-6 keeps a quotient a hair above a whole number from adding a frame.
    Frames(int(std::ceil(*s / options_.frameSeconds - 1e-6)));
    return {};
  });
  AddCommand("frames", "frames N", [this](const std::vector<std::string>& args) -> std::string {
    if (args.size() != 1) return kWrongUsage;
    auto n = Number(args[0]);
    if (!n || *n < 0 || *n != std::floor(*n)) return "frames takes a whole number";
    Frames(int(*n));
    return {};
  });
  AddTouchCommands(*this);
  AddTextCommands(*this);
  AddStateCommands(*this);
}

void ScriptRunner::Fail(const std::string& message) {
  ++failures_;
  *options_.out << name_ << ":" << number_ << ": expectation failed: " << message << "\n";
}

void ScriptRunner::Frames(int n) {
  for (int i = 0; i < n && fault_.empty(); ++i) fault_ = options_.frame();
}

int ScriptRunner::Run(const std::string& text, const std::string& name) {
  name_ = name;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::string code = Trim(StripComment(line));
    if (code.empty()) continue;
    std::string error = Execute(code, number);
    // A fault outranks the command's own answer: the verb does not learn of it, since Frames
    // returns nothing.
    if (!fault_.empty()) error = fault_;
    if (!error.empty()) {
      *options_.out << name_ << ":" << number << ": script error: " << error << "\n";
      return 2;
    }
    if (options_.ended && options_.ended()) {
      *options_.out << name_ << ":" << number << ": the app quit; the rest of the script is not run\n";
      break;
    }
  }
  return failures_ > 0 ? 1 : 0;
}

const std::string ScriptRunner::kWrongUsage = "usage";

void ScriptRunner::AddCommand(std::string verb, std::string usage, Command command) {
  auto same = [&](const auto& entry) { return entry.verb == verb; };
  // A replaced verb keeps its place in the table, and so in Usage.
  if (auto it = std::find_if(verbs_.begin(), verbs_.end(), same); it != verbs_.end()) {
    it->usage = std::move(usage);
    it->run = std::move(command);
    return;
  }
  verbs_.push_back({std::move(verb), std::move(usage), std::move(command)});
}

std::string ScriptRunner::Usage() const {
  std::string text;
  for (auto& v : verbs_) text += "  " + v.usage + "\n";
  return text;
}

std::string ScriptRunner::Execute(const std::string& line, int number) {
  std::string error;
  auto words = SplitWords(line, &error);
  if (!error.empty()) return error;
  // words[0] exists: Run skips blank lines, so a line without a split error has at least one word.
  const std::string& verb = words[0];
  auto it = std::find_if(verbs_.begin(), verbs_.end(), [&](const auto& v) { return v.verb == verb; });
  if (it == verbs_.end()) return "unknown command " + verb + "; the commands are:\n" + Usage();
  // Points at Run's own string, so Line() holds only while the command runs.
  line_ = &line;
  number_ = number;
  std::string result = it->run(std::vector<std::string>(words.begin() + 1, words.end()));
  return result == kWrongUsage ? "usage: " + it->usage : result;
}

}  // namespace orv::script

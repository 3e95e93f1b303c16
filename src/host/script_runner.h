// The headless runner's script language: one command per line, `#` starts a comment.
// Each command acts between frames, as a user or an authored binding would; `wait`, `frames`,
// `key`, `text`, `drag` and `pinch` run frames. A failed expectation is reported with its line and the
// run goes on (exit 1); a script error stops the run (exit 2).
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace orv::script {

class ScriptRunner {
 public:
  // An extra command (`device`, `ar`, `server`, `screenshot` ...): gets the words after the
  // verb and returns an error text, empty on success.
  using Command = std::function<std::string(const std::vector<std::string>& args)>;

  struct Options {
    std::function<void()> frame;  // runs one frame
    std::function<bool()> ended;  // the app has quit: the script stops after the current command
    float frameSeconds = 1.f / 60;
    std::ostream* out = nullptr;   // print output and failures
  };

  explicit ScriptRunner(Options options);
  void AddCommand(std::string verb, Command command) { commands_[std::move(verb)] = std::move(command); }

  // Runs a script; returns the exit code: 0, 1 (an expectation failed) or 2 (script error).
  int Run(const std::string& text, const std::string& name);
  int Failures() const { return failures_; }

 private:
  std::string Execute(const std::string& line, int number);
  void Frames(int n);
  // `until` runs frames, pausing a moment of real time after each, until the expectation holds:
  // what real I/O brings in (a download) is awaited this way.
  std::string Expect(const std::vector<std::string>& words, const std::string& rest, int number, bool until);
  std::string Gesture(const std::vector<std::vector<float>>& startPositions, std::vector<float> step, int frames);

  Options options_;
  std::map<std::string, Command> commands_;
  std::string name_;
  int failures_ = 0;
};

// Splits a line into words; "quoted strings" and (parenthesised, lists) stay whole.
std::vector<std::string> SplitWords(const std::string& line, std::string* error);

}  // namespace orv::script

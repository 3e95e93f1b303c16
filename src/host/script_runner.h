// The headless runner's script language: one command per line, `#` starts a comment.
// Each command acts between frames, as a user or an authored binding would; `wait`, `frames`,
// `key`, `text`, `drag` and `pinch` run frames. A failed expectation is reported with its line and the
// run goes on (exit 1); a script error stops the run (exit 2).
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace orv::script {

class ScriptRunner {
 public:
  // A command gets the words after its verb and returns an error text, empty on success, or
  // kWrongUsage when the words do not fit: the runner then answers with the verb's usage.
  using Command = std::function<std::string(const std::vector<std::string>& args)>;
  static const std::string kWrongUsage;

  struct Options {
    // Runs one frame; an answer that is not empty is a fault after which nothing can go on (a
    // scene loaded in the background failed): the run stops with it, as on a script error.
    std::function<std::string()> frame;
    std::function<bool()> ended;  // the app has quit: the script stops after the current command
    float frameSeconds = 1.f / 60;
    std::ostream* out = nullptr;   // print output and failures
  };

  explicit ScriptRunner(Options options);
  // One table holds every verb, the built-in ones first; `usage` is the verb's form as a script
  // writes it ("drag DX DY FRAMES [X Y]"). A verb added again replaces the earlier one.
  void AddCommand(std::string verb, std::string usage, Command command);
  // Every verb's usage, one a line, in the order they were added.
  std::string Usage() const;

  // Runs a script; returns the exit code: 0, 1 (an expectation failed) or 2 (script error).
  int Run(const std::string& text, const std::string& name);
  int Failures() const { return failures_; }

  // ---- for the verbs ----
  // Runs n frames; stops early at a fault, which then ends the run.
  void Frames(int n);
  float FrameSeconds() const { return options_.frameSeconds; }
  // The line being run, for the verbs that read more than their words (call, expect).
  const std::string& Line() const { return *line_; }
  std::ostream& Out() { return *options_.out; }
  // An expectation failed: counted, and reported with the line's number; the run goes on.
  void Fail(const std::string& message);

 private:
  std::string Execute(const std::string& line, int number);

  struct Verb {
    std::string verb;
    std::string usage;
    Command run;
  };

  Options options_;
  std::vector<Verb> verbs_;
  const std::string* line_ = nullptr;
  int number_ = 0;
  std::string fault_;
  std::string name_;
  int failures_ = 0;
};

// Splits a line into words; "quoted strings" and (parenthesised, lists) stay whole.
std::vector<std::string> SplitWords(const std::string& line, std::string* error);

}  // namespace orv::script

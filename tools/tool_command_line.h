// The command line of every tool program: CLI11, a --version flag, and one way to end on --help,
// --version or a wrong argument (which is named with the reason; exit status 2).
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

namespace orv::tools {

inline void AddVersion(CLI::App& app) {
  app.set_version_flag("--version", app.get_name() + " " ORVANTA_VERSION, "Print the version and exit");
}

// None when the program is to go on; else the exit status, after the help, version or error text.
inline std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
}

// A wrong combination found after parsing, in the same form as the parser's own errors.
inline int WrongArguments(CLI::App& app, const std::string& why) {
  app.exit(CLI::ValidationError(why));
  return 2;
}

}  // namespace orv::tools

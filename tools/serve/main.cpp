// orvanta-serve DIR [--port N] [--fault PATH=KIND]... (--help tells each option)
// Serves a content folder on a loopback port until interrupted, for running the app against
// local content and for trying its failure paths by hand (KIND as in ParseFault).
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "backends/linux/content_server.h"
#include "tool_command_line.h"

int main(int argc, char** argv) {
  CLI::App app("Serves a content folder over plain HTTP on 127.0.0.1 until interrupted.", "orvanta-serve");
  orv::tools::AddVersion(app);
  orv::ServeOptions options;
  std::vector<std::string> faultTexts;
  app.add_option("DIR", options.root, "The content folder, holding OrvantaSelu/")->required()->check(CLI::ExistingDirectory);
  app.add_option("--port", options.port, "The port to listen on; 0 takes a free one")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  app.add_option("--fault", faultTexts,
                 "PATH=KIND: answers requests for exactly PATH with a fault, KIND one of none, drop (closed at "
                 "half), slow (trickles), stall (stops after the first bytes) or an error status 400..599")
      ->check(CLI::Validator(
          [](std::string& pair) -> std::string {
            size_t eq = pair.rfind('=');
            if (eq == std::string::npos) return "needs PATH=KIND";
            if (!orv::ParseFault(pair.substr(eq + 1))) return "\"" + pair.substr(eq + 1) + "\" is not a fault";
            return {};
          },
          "PATH=KIND"));
  if (auto exit = orv::tools::ParseCommandLine(app, argc, argv)) return *exit;
  std::vector<std::pair<std::string, orv::Fault>> faults;
  for (const std::string& pair : faultTexts) {
    size_t eq = pair.rfind('=');
    faults.emplace_back(pair.substr(0, eq), *orv::ParseFault(pair.substr(eq + 1)));
  }
  options.log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };

  // Block the stop signals before the server's threads start, so that only sigwait sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  orv::ContentServer server(options);
  for (auto& [path, fault] : faults) server.SetFault(path, fault);
  if (!server.Start()) {
    std::fprintf(stderr, "%s\n", server.Error().c_str());
    return 1;
  }
  std::printf("Serving %s at %s\n", options.root.c_str(), server.BaseAddress().c_str());
  std::fflush(stdout);
  int received = 0;
  sigwait(&stopSignals, &received);
  server.Stop();
  return 0;
}

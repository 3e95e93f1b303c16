// orvanta-serve DIR [--port N] [--fault PATH=KIND]...
// Serves a content folder on a loopback port until interrupted, for running the app against
// local content and for trying its failure paths by hand (KIND as in ParseFault).
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "backends/linux/content_server.h"

namespace {

constexpr const char* kUsage = "usage: orvanta-serve DIR [--port N] [--fault PATH=none|drop|slow|stall|400..599]...\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}
bool AsksForHelp(int argc, char** argv) {
  return argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h");
}


}  // namespace

int main(int argc, char** argv) {
  if (AsksForHelp(argc, argv)) return std::fputs(kUsage, stdout) < 0;
  orv::ServeOptions options;
  std::vector<std::pair<std::string, orv::Fault>> faults;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      char* end = nullptr;
      long port = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || port < 0 || port > 65535) return Usage();
      options.port = int(port);
    } else if (arg == "--fault" && i + 1 < argc) {
      std::string pair = argv[++i];
      size_t eq = pair.rfind('=');
      auto fault = eq == std::string::npos ? std::nullopt : orv::ParseFault(pair.substr(eq + 1));
      if (!fault) return Usage();
      faults.emplace_back(pair.substr(0, eq), *fault);
    } else if (options.root.empty() && !arg.starts_with("-")) {
      options.root = arg;
    } else {
      return Usage();
    }
  }
  if (options.root.empty()) return Usage();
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

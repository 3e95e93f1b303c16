/*
 * Adds the `server` verb, through which a script stops, restarts, breaks or re-roots the embedded
 * content server. Stop, start and fault act on the current server object, while `serve` replaces
 * that object with a new one. Errors go back to the runner as text, and an empty string means
 * success.
 */
#include "host/server_commands.h"

#include <filesystem>

namespace orv {
namespace {

constexpr const char* kUsage = "server stop | server start | server fault PATH STATUS|drop|slow|stall|none | server serve DIR";

std::string ServerCommand(ContentServer* server, const std::vector<std::string>& args) {
  if (args.empty()) return script::ScriptRunner::kWrongUsage;
  const std::string& verb = args[0];
  if (verb != "stop" && verb != "start" && verb != "fault") return script::ScriptRunner::kWrongUsage;
  if (!server) return "server " + verb + ": this run uses an outside content server (--server), not the embedded one";
  if (verb == "stop" || verb == "start") {
    if (args.size() != 1) return script::ScriptRunner::kWrongUsage;
    if (verb == "stop") {
      server->Stop();
      return {};
    }
    return server->Start() ? "" : server->Error();
  }
  if (args.size() != 3) return script::ScriptRunner::kWrongUsage;
  const std::string& path = args[1];
  if (!path.starts_with("/")) return "server fault: the URL path starts with /, not " + path;
  // Parsed before anything is set, so a refused word leaves the path's fault as it was.
  auto fault = ParseFault(args[2]);
  if (!fault) return "server fault: an error status 400..599, drop, slow, stall or none, not " + args[2];
  server->SetFault(path, *fault);
  return {};
}

// The embedded server serves another folder from now on, on the same port, as when new content
// is published; the faults set so far are dropped.
std::string ServeFolder(ContentServing& serving, const std::string& root) {
  std::error_code ec;
  if (!serving.embedded)
    return "server serve: this run uses an outside content server (--server), not the embedded one";
  // Checked before the running server is touched. With `ec` a path that cannot be examined counts
  // as no folder instead of throwing.
  if (!std::filesystem::is_directory(root, ec)) return "Serve: " + root + " is not a folder";
  ServeOptions options = serving.options;
  options.root = root;
  options.port = serving.embedded->Port();
  serving.embedded->Stop();  // frees the port for the next one
  auto next = std::make_unique<ContentServer>(options);
  if (!next->Start()) {
    // The old server was only stopped, not destroyed, so it can take up its folder again when the
    // new one fails.
    serving.embedded->Start();
    return next->Error();
  }
  serving.embedded = std::move(next);
  // Stored only after a successful start, since the next `server serve` copies its settings from
  // here.
  serving.options = std::move(options);
  return {};
}

}  // namespace

void AddServerCommands(script::ScriptRunner& runner, ContentServer* server) {
  runner.AddCommand("server", kUsage, [server](const std::vector<std::string>& args) { return ServerCommand(server, args); });
}

void AddServerCommands(script::ScriptRunner& runner, ContentServing& serving) {
  runner.AddCommand("server", kUsage, [&serving](const std::vector<std::string>& args) -> std::string {
    // The pointer is fetched anew for each command because ServeFolder replaces the object; one
    // captured at registration would dangle.
    if (args.empty() || args[0] != "serve") return ServerCommand(serving.embedded.get(), args);
    if (args.size() != 2) return script::ScriptRunner::kWrongUsage;
    return ServeFolder(serving, args[1]);
  });
}

}  // namespace orv

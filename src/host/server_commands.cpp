#include "host/server_commands.h"

namespace orv {
namespace {

constexpr const char* kUsage = "usage: server stop | server start | server fault PATH STATUS|drop|slow|stall|none";

std::string ServerCommand(ContentServer* server, const std::vector<std::string>& args) {
  if (args.empty()) return kUsage;
  const std::string& verb = args[0];
  if (verb != "stop" && verb != "start" && verb != "fault") return kUsage;
  if (!server) return "server " + verb + ": this run uses an outside content server (--server), not the embedded one";
  if (verb == "stop" || verb == "start") {
    if (args.size() != 1) return kUsage;
    if (verb == "stop") {
      server->Stop();
      return {};
    }
    return server->Start() ? "" : server->Error();
  }
  if (args.size() != 3) return kUsage;
  const std::string& path = args[1];
  if (!path.starts_with("/")) return "server fault: the URL path starts with /, not " + path;
  auto fault = ParseFault(args[2]);
  if (!fault) return "server fault: an error status 400..599, drop, slow, stall or none, not " + args[2];
  server->SetFault(path, *fault);
  return {};
}

}  // namespace

void AddServerCommands(script::ScriptRunner& runner, ContentServer* server) {
  runner.AddCommand("server", [server](const std::vector<std::string>& args) { return ServerCommand(server, args); });
}

}  // namespace orv

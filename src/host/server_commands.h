// Script commands that drive the embedded content server:
//   server stop                                  connections are refused until `server start`
//   server start                                 listens again on the same port
//   server fault PATH STATUS|drop|slow|stall|none  breaks requests for one URL path
// A run against an outside server (--server URL) has no embedded one: the commands are errors.
#pragma once

#include "backends/linux/content_server.h"
#include "host/script_runner.h"

namespace orv {

// `server` may be none.
void AddServerCommands(script::ScriptRunner& runner, ContentServer* server);

}  // namespace orv

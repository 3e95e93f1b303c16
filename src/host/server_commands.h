// Script commands that drive the embedded content server:
//   server stop                                  connections are refused until `server start`
//   server start                                 listens again on the same port
//   server fault PATH STATUS|drop|slow|stall|none  breaks requests for one URL path
//   server serve DIR                             serves another folder on the same port
// A run against an outside server (--server URL) has no embedded one: the commands are errors.
#pragma once

#include "backends/linux/content_server.h"
#include "host/content_serving.h"
#include "host/script_runner.h"

namespace orv {

// `server` may be none. Without the run's serving there is no `server serve`.
void AddServerCommands(script::ScriptRunner& runner, ContentServer* server);
void AddServerCommands(script::ScriptRunner& runner, ContentServing& serving);

}  // namespace orv

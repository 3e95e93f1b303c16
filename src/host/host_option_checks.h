// What the command line names, checked before anything starts, so that a wrong value is told at
// once instead of surfacing later as a failed download or a crash.
#pragma once

#include <string>

#include "host/host_options.h"

namespace orv {

// Why the options cannot start a run, in one line, or empty. Makes a --data-dir folder that does
// not exist yet (the run would make it anyway) and tries writing in it.
std::string CheckHostOptions(const HostOptions& options);

}  // namespace orv

// The language a run starts in: --language when given, else the one chosen on the main menu
// (kept in the private data folder), else English headless and the system's in a window.
#pragma once

#include <string>

#include "host/host_options.h"

namespace orv {

// The system's language from LANGUAGE, LC_ALL, LC_MESSAGES or LANG, read as the C library reads
// them; English when they name no language the app speaks.
std::string SystemLanguage();

std::string StartLanguage(const HostOptions& options, const std::string& privateDataDir);

}  // namespace orv

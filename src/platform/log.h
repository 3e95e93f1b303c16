// The diagnostic log. Lines start with their subsystem ("Loader: ..."); the form is free.
#pragma once

#include <string>

namespace orv {

void Log(std::string line);

}  // namespace orv

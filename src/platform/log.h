// The diagnostic log. Lines start with their subsystem ("Loader: ..."); the form is free.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orv {

void Log(std::string line);

// Text from a server as a log line quotes it: at most `maxBytes` of it, then its length.
std::string Excerpt(std::string_view text, size_t maxBytes = 200);

}  // namespace orv

// Settings of the app that are not scene content. The content server's base address (scheme,
// host and port, no trailing "/") is the one from which every controller's own server setting
// takes its default; the host sets it before the first scene loads.
//
// Not here: the controllers' server settings themselves (their fields), anything authored.
#pragma once

#include <string>

namespace orv {

const std::string& ContentServerAddress();

}  // namespace orv

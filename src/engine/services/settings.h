// The hosts' side of platform/settings.h.
#pragma once

#include <string>

#include "platform/settings.h"

namespace orv {

// Takes effect for controllers created afterwards: their server settings copy the address when
// they are made.
void SetContentServerAddress(std::string address);
void SetViewerProfile(const ViewerProfile& profile);

}  // namespace orv

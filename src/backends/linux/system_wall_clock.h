// The wall clock of the desktop: the system time in the local time zone.
#pragma once

#include "platform/clock.h"

namespace orv {

class SystemWallClock : public WallClock {
 public:
  LocalDateTime Now() const override;
};

}  // namespace orv

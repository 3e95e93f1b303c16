// The device's wall clock: the local date and time, for names that carry the moment they were
// made. Frame time and real time for waits are in frame.h; this clock is not for measuring.
#pragma once

#include <cstdint>

namespace orv {

struct LocalDateTime {
  int32_t year = 1970;
  int32_t month = 1;  // 1..12
  int32_t day = 1;    // 1..31
  int32_t hour = 0;   // 0..23
  int32_t minute = 0;
  int32_t second = 0;
};

class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual LocalDateTime Now() const = 0;
};

WallClock& GetWallClock();

}  // namespace orv

/*
 * Reads the system time in whole seconds and splits it into local calendar fields, adjusting tm's
 * 1900-based year and zero-based month.
 */
#include "backends/linux/system_wall_clock.h"

#include <time.h>

namespace orv {

LocalDateTime SystemWallClock::Now() const {
  time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  return {.year = local.tm_year + 1900,
          .month = local.tm_mon + 1,
          .day = local.tm_mday,
          .hour = local.tm_hour,
          .minute = local.tm_min,
          .second = local.tm_sec};
}

}  // namespace orv

// The simulated wall clock: a local date and time that the run sets, moving on with the run's
// real time in whole seconds, so names made from it are the same in every run.
#pragma once

#include <optional>
#include <string_view>

#include "platform/clock.h"

namespace orv {

class SimWallClock : public WallClock {
 public:
  // Now() reads `moment` until a second of real time has passed since this call.
  void Set(LocalDateTime moment);
  LocalDateTime Now() const override;

 private:
  LocalDateTime moment_{.year = 2024, .month = 6, .day = 1, .hour = 9, .minute = 30, .second = 0};
  double setAt_ = 0;  // real time of the setting; 0 is the start of the run
};

// "2024-06-01T13:05:07"; none for another form or an impossible date or time.
std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text);

}  // namespace orv

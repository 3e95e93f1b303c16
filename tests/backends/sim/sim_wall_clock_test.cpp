/*
 * Checks the simulated wall clock, which is set to a moment and then advances with the runtime's
 * frames, and the strict parser for its date and time text.
 */
#include "backends/sim/sim_wall_clock.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"

namespace orv {
namespace {

TEST(SimWallClockTest, ReadsTheSetMomentAndMovesOnWithRealTimeInWholeSeconds) {
  Runtime runtime;
  SimWallClock clock;
  auto moment = ParseLocalDateTime("2024-12-31T23:59:58");
  ASSERT_TRUE(moment);
  clock.Set(*moment);
  runtime.Frame(0.5f);
  // At 58.5 seconds the clock still reads 58, but the half is kept: the next 0.5 reaches 59, and
  // the full second after it carries through midnight into the new year.
  EXPECT_EQ(clock.Now().second, 58);
  runtime.Frame(0.5f);
  runtime.Frame(1.0f);
  LocalDateTime later = clock.Now();
  EXPECT_EQ(later.year, 2025);
  EXPECT_EQ(later.month, 1);
  EXPECT_EQ(later.day, 1);
  EXPECT_EQ(later.hour, 0);
  EXPECT_EQ(later.minute, 0);
  EXPECT_EQ(later.second, 0);
}

TEST(SimWallClockTest, ParsesOnlyRealDatesAndTimesInTheOneForm) {
  // In order: a day that does not exist, a space for the T, hour 24, a one-digit hour, a sign, a
  // trailing zone letter and empty text.
  for (const char* wrong : {"2024-02-30T10:00:00", "2024-06-01 13:05:07", "2024-06-01T24:00:00", "2024-06-01T1:05:07",
                            "2024-06-01T-1:05:07", "2024-06-01T13:05:07Z", ""})
    EXPECT_FALSE(ParseLocalDateTime(wrong)) << wrong;
  auto leap = ParseLocalDateTime("2024-02-29T13:05:07");
  ASSERT_TRUE(leap);
  EXPECT_EQ(leap->hour, 13);
  EXPECT_EQ(leap->minute, 5);
  EXPECT_EQ(leap->second, 7);
}

}  // namespace
}  // namespace orv

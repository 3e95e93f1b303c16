#include "engine/services/app_context.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/opener.h"
#include "platform/settings.h"

namespace orv {
namespace {

TEST(ServicesDeathTest, AMissingServiceStopsWithItsName) {
  Runtime runtime;
  EXPECT_DEATH(GetFiles(), "no file system installed");
  EXPECT_DEATH(GetDocumentOpener(), "no document opener installed");
  EXPECT_DEATH(GetHttp(), "no HTTP client installed");
}

struct FixedClock : WallClock {
  explicit FixedClock(int32_t year) : year(year) {}
  LocalDateTime Now() const override { return {.year = year}; }
  int32_t year;
};

// A runtime started inside another (a test's, a tool's) has its own services and settings, and
// the outer one's are back when it ends.
TEST(AppContextTest, ServicesAndSettingsBelongToTheCurrentRuntime) {
  FixedClock outerClock(2024), innerClock(2030);
  Runtime outer;
  outer.Context().InstallServices({.clock = &outerClock});
  outer.Context().settings.contentServerAddress = "http://outer.test";
  {
    Runtime inner;
    EXPECT_EQ(ContentServerAddress(), "") << "a runtime has no content server until its host names one";
    inner.Context().InstallServices({.clock = &innerClock});
    EXPECT_EQ(GetWallClock().Now().year, 2030);
  }
  EXPECT_EQ(GetWallClock().Now().year, 2024);
  EXPECT_EQ(ContentServerAddress(), "http://outer.test");
}

}  // namespace
}  // namespace orv

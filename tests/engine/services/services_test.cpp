/*
 * With a runtime current but nothing installed, each getter tried here must end the process with a
 * message naming the missing service.
 */
#include "engine/services/app_context.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"

#include "platform/file_system.h"
#include "platform/java_bridge.h"

namespace orv {
namespace {

TEST(ServicesDeathTest, AMissingServiceStopsWithItsName) {
  Runtime runtime;
  EXPECT_DEATH(GetFiles(), "no file system installed");
  EXPECT_DEATH(GetJavaBridge(), "no Java bridge installed");
  EXPECT_DEATH(GetHttp(), "no HTTP client installed");
}

}  // namespace
}  // namespace orv

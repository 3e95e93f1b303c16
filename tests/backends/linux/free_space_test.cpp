/*
 * Checks that the disk under a temporary folder has some whole megabytes free and that a missing
 * folder reports zero.
 */
#include <gtest/gtest.h>

#include "backends/linux/linux_free_space.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

TEST(FreeSpaceTest, ReportsWholeMegabytesOfTheDataFolderAndZeroWhenItCannotTell) {
  test::TempFolder dir;
  EXPECT_GT(LinuxFreeSpace(dir.Path().string()).FreeMegabytes(), 0);
  EXPECT_EQ(LinuxFreeSpace(dir / "missing").FreeMegabytes(), 0);
}

}  // namespace
}  // namespace orv

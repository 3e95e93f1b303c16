/*
 * Checks how the simulated device affects code that reads it: its locale tag selects the number
 * format that the free function CurrentNumberFormat returns, and OpenUrl accepts or refuses an
 * address and keeps the accepted ones.
 */
#include "backends/sim/sim_device.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "platform/numbers.h"

namespace orv {
namespace {

TEST(SimDeviceTest, TheRegionalNumberFormatFollowsTheDeviceLocale) {
  SimDevice device({.dataDir = "/run/data"});
  Runtime runtime;
  runtime.Context().InstallServices({.device = &device});
  EXPECT_EQ(CurrentNumberFormat().decimalSeparator, ".");
  device.SetLocaleTag("id-ID");
  EXPECT_EQ(CurrentNumberFormat().decimalSeparator, ",");
  EXPECT_EQ(CurrentNumberFormat().groupSeparator, ".");
  // This follows id-ID on purpose: the comma format must be dropped for the default one, not kept
  // from the last known locale.
  device.SetLocaleTag("xx-YY");
  EXPECT_EQ(CurrentNumberFormat(), NumberFormat{}) << "an unknown locale reads numbers the invariant way";
}

TEST(SimDeviceTest, RecordsOpenedAddressesAndRefusesOptionLikeOnes) {
  SimDevice device({.platform = PlatformKind::IOS, .dataDir = "/run/data"});
  EXPECT_EQ(device.PrivateDataDir(), "/run/data/Persistent");
  // The %20 must be recorded as given, neither decoded nor escaped again.
  EXPECT_TRUE(device.OpenUrl("http://host/OrvantaSelu/PDF/a%20b.pdf").Opened());
  EXPECT_FALSE(device.OpenUrl("-x").Opened());
  EXPECT_FALSE(device.OpenUrl("").Opened());
  EXPECT_FALSE(device.OpenUrl("file:///etc/passwd").Opened());
  EXPECT_FALSE(device.OpenUrl("/usr/bin/xterm").Opened());
  EXPECT_EQ(device.OpenedUrls(), std::vector<std::string>{"http://host/OrvantaSelu/PDF/a%20b.pdf"});
}

}  // namespace
}  // namespace orv

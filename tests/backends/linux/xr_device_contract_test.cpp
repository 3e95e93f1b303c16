// What every XR device layer promises the tour, checked on each backend alike: the desktop's
// mouse-driven viewer and the simulated one.
#include <gtest/gtest.h>

#include "backends/linux/desktop_xr.h"
#include "backends/sim/sim_xr.h"

namespace orv {
namespace {

// Each test below is built and run once for each type in Backends, with TypeParam standing for
// that type. A backend must be default constructible to join the list.
template <class Xr> class XrDeviceContractTest : public testing::Test {};
using Backends = testing::Types<DesktopXr, SimXr>;
TYPED_TEST_SUITE(XrDeviceContractTest, Backends);

TYPED_TEST(XrDeviceContractTest, LoadsTheCardboardViewerByNameWhateverItsLetterCase) {
  for (const char* name : {"cardboard", "Cardboard", "CARDBOARD"}) {
    TypeParam xr;
    EXPECT_TRUE(xr.LoadDevice(name)) << name;
    EXPECT_EQ(xr.LoadedDeviceName(), "cardboard") << "the device's own name, not the one asked for";
  }
}

TYPED_TEST(XrDeviceContractTest, AnUnknownNameFailsAndKeepsWhatWasLoaded) {
  // Three of these are near misses: one character too many, a leading space and a missing last
  // letter. Apart from letter case, the whole name has to match.
  for (const char* name : {"daydream", "cardboard2", " cardboard", "cardboar"}) {
    TypeParam xr;
    ASSERT_TRUE(xr.LoadDevice("cardboard"));
    Status s = xr.LoadDevice(name);
    EXPECT_FALSE(s) << name;
    EXPECT_NE(s.Error().find(name), std::string::npos) << s.Error();
    EXPECT_EQ(xr.LoadedDeviceName(), "cardboard");
  }
}

TYPED_TEST(XrDeviceContractTest, StereoNeedsTheViewerAndUnloadingSwitchesItOff) {
  TypeParam xr;
  // Without a loaded viewer the request has no effect, so it is made again after the load.
  xr.SetStereoEnabled(true);
  EXPECT_FALSE(xr.StereoEnabled());
  ASSERT_TRUE(xr.LoadDevice("cardboard"));
  xr.SetStereoEnabled(true);
  EXPECT_TRUE(xr.StereoEnabled());
  // The empty name is the way to unload and succeeds, unlike an unknown name.
  ASSERT_TRUE(xr.LoadDevice(""));
  EXPECT_EQ(xr.LoadedDeviceName(), "");
  EXPECT_FALSE(xr.StereoEnabled());
}

}  // namespace
}  // namespace orv

// The text entries of show-unit packages, read in the regional number formats devices use.
#include <gtest/gtest.h>

#include <string>

#include "content/inter_o_dlc_manager.h"
#include "platform/numbers.h"

namespace orv {
namespace {

NumberFormat Format(const char* locale) { return *NumberFormatForLocale(locale); }

TEST(PackageTextTest, CountsAreWholeThirtyTwoBitNumbers) {
  struct Case {
    const char* text;
    std::optional<int32_t> count;
  };
  const Case cases[] = {
      {"3", 3},       {" 12\r\n", 12}, {"+7", 7},          {"-1", -1},           {"0", 0},
      {"2147483647", 2147483647},      {"2147483648", {}}, {"", {}},             {"  ", {}},
      {"1.000", {}},  {"1e3", {}},     {"3 floors", {}},   {"\xE2\x88\x92" "1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(InterODlcManager::ParseCount(c.text, Format("en-US")), c.count);
  }
  // A region whose minus sign is not the ASCII one.
  EXPECT_EQ(InterODlcManager::ParseCount("\xE2\x88\x92" "2", Format("sv-SE")), -2);
}

TEST(PackageTextTest, NumbersFollowTheDevicesRegionalFormat) {
  struct Case {
    const char* locale;
    const char* text;
    std::optional<float> value;
  };
  const Case cases[] = {
      {"en-US", "1.5", 1.5f},
      {"en-US", "-1,000.25", -1000.25f},
      {"en-US", "1,5", 15.f},  // a group separator, as the region reads it
      {"id-ID", "1,5", 1.5f},
      {"id-ID", "1.000,25", 1000.25f},
      {"id-ID", "1.5", 15.f},
      {"de-DE", " -0,5 ", -0.5f},
      {"fr-FR", "1\xE2\x80\xAF" "234,5", 1234.5f},
      {"sv-SE", "\xE2\x88\x92" "2,5", -2.5f},
      // Whole numbers and exponents read the same everywhere: the sample packages write fractions so.
      {"id-ID", "15e-2", 0.15f},
      {"en-US", "15E-2", 0.15f},
      {"en-US", ".5", 0.5f},
      {"en-US", "", {}},
      {"en-US", ".", {}},
      {"en-US", "-", {}},
      {"en-US", "1e", {}},
      {"en-US", "1e39", {}},
      {"en-US", "nan", {}},
      {"en-US", "1.5.2", {}},
      {"en-US", ",5", {}},
      {"en-US", "0x10", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " \"" + c.text + "\"");
    EXPECT_EQ(InterODlcManager::ParseFloat(c.text, Format(c.locale)), c.value);
  }
}

// The values fill a buffer of three per group in order, so a short group shifts the rest; more
// values than that, fewer than six groups, or an empty group or number fail.
TEST(PackageTextTest, PlacementsAreSixVectorsFilledInOrder) {
  const NumberFormat en = Format("en-US");
  auto vectors = InterODlcManager::ParsePlacement("1^2^3;4^5^6;7^8^9;10^11^12;13^14^15;16^17^18", en);
  ASSERT_TRUE(vectors);
  EXPECT_EQ((*vectors)[0], (Vec3{1, 2, 3}));
  EXPECT_EQ((*vectors)[5], (Vec3{16, 17, 18}));

  auto shifted = InterODlcManager::ParsePlacement("1^2;3^4^5^6;7^8^9;10^11^12;13^14^15;16^17^18", en);
  ASSERT_TRUE(shifted);
  EXPECT_EQ((*shifted)[0], (Vec3{1, 2, 3}));
  EXPECT_EQ((*shifted)[1], (Vec3{4, 5, 6}));

  auto seven = InterODlcManager::ParsePlacement("1^2^3;4^5^6;7^8^9;10^11^12;13^14^15;16^17^18;19", en);
  ASSERT_TRUE(seven);
  EXPECT_EQ((*seven)[5], (Vec3{16, 17, 18}));

  auto regional = InterODlcManager::ParsePlacement("0,5^0^0;0^90^0;1^1^1;0^0^0;0^0^0;1^1^1", Format("id-ID"));
  ASSERT_TRUE(regional);
  EXPECT_EQ((*regional)[0].x, 0.5f);

  const char* broken[] = {
      "1^2^3;4^5^6;7^8^9;10^11^12;13^14^15",                 // five groups
      "1^2^3;4^5^6;7^8^9;10^11^12;13^14^15;16^17^18;",       // a trailing separator: an empty group
      "1^2^3;4^5^6;7^8^9;10^^12;13^14^15;16^17^18",          // an empty number
      "1^2^3^4;4^5^6;7^8^9;10^11^12;13^14^15;16^17^18^19",   // more values than three per group
      "1^2^3;4^5^6;7^8^9;10^11^12;13^14^15;16^17^x",         // not a number
      "",
  };
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(InterODlcManager::ParsePlacement(text, en));
  }
}

TEST(PackageTextTest, AHugePlacementKeepsOnlyWhatItNeeds) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "1^2^3;";
  text += "4^5^6";
  auto vectors = InterODlcManager::ParsePlacement(text, NumberFormat{});
  ASSERT_TRUE(vectors);
  EXPECT_EQ((*vectors)[5], (Vec3{1, 2, 3}));
}

}  // namespace
}  // namespace orv

/*
 * Checks that a locale tag leads to the right number separators and minus sign, and that a tag
 * whose language cannot be recognised yields no format at all.
 */
#include "platform/numbers.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(NumberFormatTest, LocaleTagsGiveTheirRegionsSeparators) {
  struct Case {
    const char* tag;
    const char* decimal;
    const char* group;
  };
  // Case and a trailing encoding don't matter, and an unknown region falls back to the language:
  // "de-XX" gives the "," and "." of "de-DE".
  const Case cases[] = {
      {"en-US", ".", ","},      {"id-ID", ",", "."},       {"de-DE", ",", "."},      {"de-CH", ".", "\u2019"},
      {"fr-FR", ",", "\u202F"}, {"id_ID.UTF-8", ",", "."}, {"ID-id", ",", "."},      {"id", ",", "."},
      {"de-XX", ",", "."},      {"es-MX", ".", ","},       {"zh-Hant-TW", ".", ","}, {"pt-PT", ",", "\u00A0"},
      {"", ".", ","},           {"C", ".", ","},           {"POSIX", ".", ","},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    auto format = NumberFormatForLocale(c.tag);
    // Stops the test here, since the next lines dereference the result.
    ASSERT_TRUE(format);
    EXPECT_EQ(format->decimalSeparator, c.decimal);
    EXPECT_EQ(format->groupSeparator, c.group);
  }
  EXPECT_EQ(NumberFormatForLocale("sv-SE")->negativeSign, "\u2212");
  EXPECT_EQ(NumberFormatForLocale("id-ID")->negativeSign, "-");
}

// A known region does not rescue a bad language, as "1d-ID" shows.
TEST(NumberFormatTest, UnknownOrMalformedTagsHaveNoFormat) {
  for (const char* tag : {"xx-YY", "klingon", "1d-ID", "-ID", "e"}) EXPECT_FALSE(NumberFormatForLocale(tag)) << tag;
}

}  // namespace
}  // namespace orv

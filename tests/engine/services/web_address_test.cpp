/*
 * Pins down how file names are percent-encoded into address segments, how segments are decoded
 * back, and which strings pass as web addresses. The round-trip test feeds the encoder's output to
 * the decoder, so a change to one has to keep the other its inverse.
 */
#include "platform/web_address.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// Any plain file name is one path segment of the address, with nothing cut off by "#" or "?".
TEST(WebAddressTest, AFileNameBecomesOneSegment) {
  EXPECT_EQ(EncodePathSegment("OrvantaSelu-Brochure_2024.v2~.pdf"), "OrvantaSelu-Brochure_2024.v2~.pdf");
  EXPECT_EQ(EncodePathSegment("Brochure 2025 #1?.pdf"), "Brochure%202025%20%231%3F.pdf");
  EXPECT_EQ(EncodePathSegment("100%/a+b&c.pdf"), "100%25%2Fa%2Bb%26c.pdf");
  EXPECT_EQ(EncodePathSegment("Brosur \xC3\xA9.pdf"), "Brosur%20%C3%A9.pdf");
}

TEST(WebAddressTest, AnEncodedSegmentDecodesToItsName) {
  for (const char* name : {"Brochure 2025 #1?.pdf", "100%/a+b&c.pdf", "Brosur \xC3\xA9.pdf", ""})
    EXPECT_EQ(DecodePercent(EncodePathSegment(name)), name) << name;
  // Hex digits count in both cases, and a slash outside an escape passes through.
  EXPECT_EQ(DecodePercent("%2e%2E/x"), "../x");
  // One cut-off or non-hex escape fails the whole decode, and so does a zero byte, although its
  // digits are valid.
  for (const char* bad : {"%", "%4", "%zz", "a%4g", "%00"}) EXPECT_EQ(DecodePercent(bad), std::nullopt) << bad;
}

TEST(WebAddressTest, OnlyHttpAndHttpsAddressesWithAHostAreWebAddresses) {
  for (const char* yes : {"http://example.com", "HTTPS://example.com/a?b#c", "http://user@host:8080/x"})
    EXPECT_TRUE(IsWebAddress(yes)) << yes;
  for (const char* no : {"file:///etc/passwd", "/usr/bin/xterm", "--help", "", "javascript:alert(1)",
                         "http:///nohost", "http://:80/", "http://a b/", "http://host/\n", "ftp://host/",
                         "mailto:x@example.com", "http://h\xC3\xA9/"})
    EXPECT_FALSE(IsWebAddress(no)) << no;
}

}  // namespace
}  // namespace orv

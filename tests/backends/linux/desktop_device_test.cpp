/*
 * Checks which folders the device derives from its data folder, and how a POSIX locale name
 * becomes a language tag. The folders are compared as text.
 */
#include "backends/linux/desktop_device.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(DesktopDeviceTest, FoldersLieUnderTheDataFolderUnlessGiven) {
  DesktopDevice plain({.dataDir = "/home/u/.local/share/orvanta", .localeTag = "id-ID"});
  EXPECT_EQ(plain.Platform(), PlatformKind::Desktop);
  EXPECT_EQ(plain.AppDataDir(), "/home/u/.local/share/orvanta");
  EXPECT_EQ(plain.PrivateDataDir(), "/home/u/.local/share/orvanta/Persistent");
  EXPECT_EQ(plain.PackagedFilesDir(), "/home/u/.local/share/orvanta/Packaged");
  EXPECT_EQ(plain.LocaleTag(), "id-ID");

  // A given packaged folder replaces the derived one whole and may lie outside the data folder.
  DesktopDevice given({.dataDir = "/d", .packagedFilesDir = "/opt/orvanta/sample"});
  EXPECT_EQ(given.PackagedFilesDir(), "/opt/orvanta/sample");
  given.SetScreenSize({1920, 1080});
  EXPECT_EQ(given.ScreenSize(), (Vec2{1920, 1080}));
}

TEST(DesktopDeviceTest, LocaleTagsComeFromPosixLocaleNames) {
  // Codeset and modifier are dropped before the name is judged, so "C.UTF-8" counts as "C" and
  // gives no tag.
  const std::pair<const char*, const char*> cases[] = {
      {"de_DE.UTF-8", "de-DE"}, {"id_ID", "id-ID"}, {"sr_RS@latin", "sr-RS"}, {"C", ""}, {"POSIX", ""}, {"C.UTF-8", ""},
  };
  for (auto [posix, tag] : cases) EXPECT_EQ(LocaleTagFromPosix(posix), tag) << posix;
}

}  // namespace
}  // namespace orv

/*
 * Runs the Linux URL opener, and the desktop device above it, against a real shell script in a
 * temporary folder. The script records its arguments in a file, and the tests read that file back
 * to compare what arrived with what was passed to Open. The same file is the proof of a start:
 * while it is absent, the script has not run. Waiting for the script's exit is switched on, so the
 * record is complete before it is read.
 */
#include "backends/linux/url_opener.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "backends/linux/desktop_device.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// A stand-in opener that writes each argument it got, NUL-terminated, to args beside itself.
class UrlOpenerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The script empties the record before it writes, so each run replaces the last, and a start
    // without arguments still leaves an empty file. Its exit code comes from the environment and
    // is 0 when OPENER_EXIT is not set.
    std::ofstream(script) << "#!/bin/sh\n"
                             "out=\"$(dirname \"$0\")/args\"\n"
                             ": > \"$out\"\n"
                             "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$out\"; done\n"
                             "exit \"${OPENER_EXIT:-0}\"\n";
    // A file made by ofstream has no execute permission, and the script could not be started
    // without it.
    fs::permissions(script, fs::perms::owner_all);
  }

  std::vector<std::string> ArgumentsSeen() const {
    std::ifstream in(dir / "args", std::ios::binary);
    if (!in) return {"<opener not run>"};
    std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> args;
    // Cuts at each NUL, so "a\0b\0" gives a and b, and a lone NUL gives one empty argument. An
    // argument with a line break in it stays whole.
    for (size_t at = 0; at < all.size();) {
      size_t end = all.find('\0', at);
      args.push_back(all.substr(at, end - at));
      at = end + 1;
    }
    return args;
  }

  test::TempFolder dir;
  // Members are initialised in the order they are declared: script needs dir, and opener needs
  // script.
  std::string script = dir / "opener";
  UrlOpener opener{{.program = script, .waitForExit = true}};
};

TEST_F(UrlOpenerTest, HandsTheAddressOverAsOneArgumentWithoutAShell) {
  const std::string cases[] = {
      "http://192.168.1.5/OrvantaSelu/AccessLink/a b;c&d=1",
      "/data/PdfFile/Brochure Tower A; rm -rf ~.pdf",
      "$(touch " + (dir / "pwned") + ")",
      "a'b\"c`d`\\e\n",
  };
  for (const auto& address : cases) {
    SCOPED_TRACE(address);
    Status s = opener.Open(address);
    EXPECT_TRUE(s) << s.Error();
    EXPECT_EQ(ArgumentsSeen(), std::vector<std::string>{address});
  }
  // Had a shell expanded the third address, its touch would have made this file.
  EXPECT_FALSE(fs::exists(dir / "pwned"));
}

TEST_F(UrlOpenerTest, RefusesWhatCouldPassAsAnOptionAndNeverStartsTheOpener) {
  for (const std::string address : {"-x", "--help", ""}) {
    SCOPED_TRACE(address);
    Status s = opener.Open(address);
    EXPECT_FALSE(s);
    EXPECT_FALSE(s.Error().empty());
  }
  EXPECT_FALSE(fs::exists(dir / "args"));
}

TEST_F(UrlOpenerTest, ReportsAMissingOrFailingOpener) {
  Status missing = UrlOpener({.program = dir / "no-such-opener", .waitForExit = true}).Open("http://x/");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.Error().find("no-such-opener"), std::string::npos) << missing.Error();

  ::setenv("OPENER_EXIT", "3", 1);
  // The script inherits the variable and exits with 3, which must count as a failure although the
  // program did start. The variable belongs to the whole process and would make later scripts fail
  // too if it stayed set.
  EXPECT_FALSE(opener.Open("http://x/"));
  ::unsetenv("OPENER_EXIT");
}

// The opener gets web addresses and the app's own files only: what a link page or a forged list
// names elsewhere never starts a program.
TEST_F(UrlOpenerTest, TheDesktopDeviceOpensWebAddressesAndItsOwnFilesOnly) {
  const std::string pdf = dir / "data/PdfFile/a b.pdf";
  fs::create_directories(fs::path(pdf).parent_path());
  std::ofstream(pdf) << "%PDF-1.4";
  // This file exists but lies beside the data folder, so refusing it below is about its place, not
  // about a missing file.
  std::ofstream(dir / "outside.pdf") << "%PDF-1.4";
  DesktopDevice device({.dataDir = dir / "data", .opener = {.program = script, .waitForExit = true}});
  EXPECT_TRUE(device.OpenUrl(pdf));
  EXPECT_EQ(ArgumentsSeen(), std::vector<std::string>{pdf});
  EXPECT_TRUE(device.OpenUrl("HTTPS://example.com/a?b#c"));
  // Drops the record of the two accepted addresses, so that the last check speaks for the refused
  // ones alone.
  fs::remove(dir / "args");
  // The path with two ".." steps begins with the data folder yet resolves to outside.pdf, so
  // comparing the start of the text would not be enough. missing.pdf is in the right folder but
  // does not exist.
  for (const std::string address :
       {std::string("file:///etc/passwd"), std::string("/usr/bin/xterm"), std::string("--help"), std::string("-x"),
        dir / "outside.pdf", dir / "data/PdfFile/../../outside.pdf", dir / "data/PdfFile/missing.pdf",
        std::string("javascript:alert(1)"), std::string("http:///nohost"), std::string("http://a b/"),
        std::string("mailto:x@example.com"), std::string("")}) {
    EXPECT_FALSE(device.OpenUrl(address)) << address;
    EXPECT_FALSE(device.LastOpenStatus().Error().empty()) << address;
  }
  EXPECT_FALSE(fs::exists(dir / "args")) << "the opener never started";
}

}  // namespace
}  // namespace orv

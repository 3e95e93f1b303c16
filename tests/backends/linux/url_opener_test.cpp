/*
 * Runs UrlOpener, and DesktopDevice on top of it, against a small shell script that takes the
 * place of the desktop's opener program. The script leaves its arguments in a file, so a test can
 * tell what was passed on and whether a program started at all. Open returns an OpenRequest
 * straight away; Answered polls it until the program has ended, while refusals are expected to be
 * complete on return and are read without waiting.
 */
#include "backends/linux/url_opener.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "backends/linux/desktop_device.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// A stand-in opener that writes each argument it got, NUL-terminated, to args beside itself.
class UrlOpenerTest : public testing::Test {
 protected:
  // The script empties args before it appends, so a second run does not show the arguments of the
  // first, and a run without arguments still leaves the file. Its exit code comes from OPENER_EXIT
  // in the inherited environment and is 0 when that is unset.
  void SetUp() override {
    std::ofstream(script) << "#!/bin/sh\n"
                             "out=\"$(dirname \"$0\")/args\"\n"
                             ": > \"$out\"\n"
                             "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$out\"; done\n"
                             "exit \"${OPENER_EXIT:-0}\"\n";
    // A newly written file has no execute permission, and without it the script could not be
    // started.
    fs::permissions(script, fs::perms::owner_all);
  }

  // Splits at the NUL bytes, since an argument may itself contain newlines. For "a\0b\0" the
  // position goes 0, 2, 4 and yields "a" and "b". The marker text keeps "never started" apart from
  // "started with no arguments", which gives an empty list.
  std::vector<std::string> ArgumentsSeen() const {
    std::ifstream in(dir / "args", std::ios::binary);
    if (!in) return {"<opener not run>"};
    std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> args;
    for (size_t at = 0; at < all.size();) {
      size_t end = all.find('\0', at);
      args.push_back(all.substr(at, end - at));
      at = end + 1;
    }
    return args;
  }

  // Members are initialised in the order of declaration: script needs dir, and opener needs
  // script. Reordering them would read a member before it is built.
  test::TempFolder dir;
  std::string script = dir / "opener";
  UrlOpener opener{{.program = script}};
};

// The answer comes from the opener's thread once the program has ended.
OpenRequest Answered(OpenRequest request) {
  while (!request.Done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return request;
}

TEST_F(UrlOpenerTest, HandsTheAddressOverAsOneArgumentWithoutAShell) {
  // A shell would split the first two at spaces and separators, run the command in the third, and
  // trip over the quotes, backslash and newline of the last. The third would leave the file pwned
  // behind, which is checked after the loop.
  const std::string cases[] = {
      "http://192.168.1.5/OrvantaSelu/AccessLink/a b;c&d=1",
      "/data/PdfFile/Brochure Tower A; rm -rf ~.pdf",
      "$(touch " + (dir / "pwned") + ")",
      "a'b\"c`d`\\e\n",
  };
  for (const auto& address : cases) {
    SCOPED_TRACE(address);
    OpenRequest r = Answered(opener.Open(address));
    EXPECT_TRUE(r.Opened()) << r.Error();
    EXPECT_EQ(ArgumentsSeen(), std::vector<std::string>{address});
  }
  EXPECT_FALSE(fs::exists(dir / "pwned"));
}

TEST_F(UrlOpenerTest, RefusesWhatCouldPassAsAnOptionAndNeverStartsTheOpener) {
  for (const std::string address : {"-x", "--help", ""}) {
    SCOPED_TRACE(address);
    OpenRequest r = opener.Open(address);
    EXPECT_TRUE(r.Done()) << "refused at once";
    EXPECT_EQ(r.Outcome(), OpenOutcome::Refused);
    EXPECT_FALSE(r.Error().empty());
  }
  // The script creates args before anything else, so its absence shows that no run took place.
  EXPECT_FALSE(fs::exists(dir / "args"));
}

// Exit 3 is how xdg-open says it found no application ("no method available").
TEST_F(UrlOpenerTest, TellsOpenedFromNoApplicationFromAFailure) {
  struct Case {
    const char* exit;
    OpenOutcome outcome;
  };
  // Exit codes 0 and 3 have outcomes of their own, and 4 and 2 stand for the rest. The variable is
  // set in the test's own process for the script to inherit, and is removed afterwards so later
  // tests get the default of 0.
  for (const Case c : {Case{"0", OpenOutcome::Opened}, Case{"3", OpenOutcome::NoHandler},
                       Case{"4", OpenOutcome::Failed}, Case{"2", OpenOutcome::Failed}}) {
    SCOPED_TRACE(c.exit);
    ::setenv("OPENER_EXIT", c.exit, 1);
    OpenRequest r = Answered(opener.Open("http://x/"));
    EXPECT_EQ(r.Outcome(), c.outcome) << r.Error();
    EXPECT_EQ(r.Error().empty(), c.outcome == OpenOutcome::Opened) << r.Error();
  }
  ::unsetenv("OPENER_EXIT");

  // A program that does not exist counts as having no application. The outcome is read without
  // polling, so it has to be settled when Open returns.
  OpenRequest missing = UrlOpener({.program = dir / "no-such-opener"}).Open("http://x/");
  EXPECT_EQ(missing.Outcome(), OpenOutcome::NoHandler);
  EXPECT_NE(missing.Error().find("no-such-opener"), std::string::npos) << missing.Error();
}

// An opener that runs on (as long as the viewer it started) is answered later, not waited for.
TEST_F(UrlOpenerTest, DoesNotWaitForTheOpenerToEnd) {
  // The script loops for as long as this file exists, so the request cannot be done at the first
  // check, however slow the machine is. The file must exist before Open; removing it ends the loop
  // with status 0, which counts as opened.
  std::ofstream(dir / "release");
  // Rewriting an existing file keeps its permissions, so the script stays executable.
  std::ofstream(script) << "#!/bin/sh\nwhile [ -e \"$(dirname \"$0\")/release\" ]; do sleep 0.01; done\n";
  OpenRequest r = opener.Open("http://x/");
  EXPECT_FALSE(r.Done());
  fs::remove(dir / "release");
  EXPECT_TRUE(Answered(std::move(r)).Opened());
}

// The opener gets web addresses and the app's own files only: what a link page or a forged list
// names elsewhere never starts a program.
TEST_F(UrlOpenerTest, TheDesktopDeviceOpensWebAddressesAndItsOwnFilesOnly) {
  const std::string pdf = dir / "data/PdfFile/a b.pdf";
  fs::create_directories(fs::path(pdf).parent_path());
  std::ofstream(pdf) << "%PDF-1.4";
  // This file exists but lies outside dataDir, so its refusal below is due to its place and not to
  // its absence.
  std::ofstream(dir / "outside.pdf") << "%PDF-1.4";
  DesktopDevice device({.dataDir = dir / "data", .opener = {.program = script}});
  EXPECT_TRUE(Answered(device.OpenUrl(pdf)).Opened());
  EXPECT_EQ(ArgumentsSeen(), std::vector<std::string>{pdf});
  // The scheme is matched without regard to case.
  EXPECT_TRUE(Answered(device.OpenUrl("HTTPS://example.com/a?b#c")).Opened());
  // The two accepted addresses have left an args file. It has to go, or the check after the loop
  // could not show that nothing was started.
  fs::remove(dir / "args");
  // The path with ".." begins with the data folder but resolves to outside.pdf above it, so
  // comparing prefixes alone would let it through. missing.pdf is in the right folder but does not
  // exist, and the two malformed http addresses have no host or a space in it.
  for (const std::string address :
       {std::string("file:///etc/passwd"), std::string("/usr/bin/xterm"), std::string("--help"), std::string("-x"),
        dir / "outside.pdf", dir / "data/PdfFile/../../outside.pdf", dir / "data/PdfFile/missing.pdf",
        std::string("javascript:alert(1)"), std::string("http:///nohost"), std::string("http://a b/"),
        std::string("mailto:x@example.com"), std::string("")}) {
    OpenRequest r = device.OpenUrl(address);
    EXPECT_EQ(r.Outcome(), OpenOutcome::Refused) << address;
    EXPECT_FALSE(r.Error().empty()) << address;
  }
  EXPECT_FALSE(fs::exists(dir / "args")) << "the opener never started";
}

}  // namespace
}  // namespace orv

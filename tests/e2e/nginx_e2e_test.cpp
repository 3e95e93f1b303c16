/*
 * Runs the headless app as a child process against a local nginx and judges each run by the app's
 * exit code. The fixture publishes the sample content into a temporary folder before each test;
 * the test then starts nginx with that folder as its root and passes the server's address to
 * RunApp. Publishing has to come first, since the download tests serve exactly what it wrote.
 * Tests that expect a failed or resumed download leave the details to their script, so a zero exit
 * code is the pass mark for them too.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backends/linux/content_publish.h"
#include "support/nginx_server.h"
#include "support/temp_folder.h"
#include "support/test_certificates.h"

namespace orv::test {
namespace {

// The arguments of a script's first line "# orvanta: ARGS".
std::vector<std::string> ScriptArgs(const std::string& script) {
  // A script that can't be opened leaves the first line empty, which lacks the marker and so gives
  // no arguments, not an error. Words are split at whitespace without any quoting, so a single
  // argument can't contain a space.
  std::ifstream in(script);
  std::string first;
  std::getline(in, first);
  std::vector<std::string> args;
  const std::string marker = "# orvanta: ";
  if (!first.starts_with(marker)) return args;
  std::istringstream words(first.substr(marker.size()));
  for (std::string w; words >> w;) args.push_back(w);
  return args;
}

struct AppRun {
  // Stays -1 when the app could not be started, a value no real exit status takes.
  int code = -1;
  std::string output;
};

// The headless app on a script, its output kept for the failure message.
AppRun RunApp(const std::string& script, const std::vector<std::string>& extra, const TempFolder& dir) {
  std::vector<std::string> args{ORVANTA_BINARY, "--headless"};
  for (auto& a : ScriptArgs(script)) args.push_back(a);
  for (auto& a : extra) args.push_back(a);
  args.insert(args.end(), {"--script", script});
  // The pointers borrow from the strings in args, so args must not grow or change from here on.
  // The closing null is how the spawned program finds the end of its arguments.
  std::vector<const char*> argv;
  for (auto& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  std::string log = dir / "app.log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in this order in the child: stdout goes to the log first, then stderr is made
  // a copy of it. The other way round, stderr would follow the old stdout. Truncating keeps the
  // output of an earlier run in the same folder out of this one.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  AppRun run;
  if (posix_spawn(&pid, ORVANTA_BINARY, &actions, nullptr, const_cast<char* const*>(argv.data()), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A run ended by a signal has no exit status and is reported as -1, so a crash can't pass for
    // a zero exit.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(log);
  std::ostringstream s;
  s << in.rdbuf();
  run.output = s.str();
  return run;
}

class NginxEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp at once, and the test body does not run either.
    if (NginxServer::Program().empty()) GTEST_SKIP() << "nginx is not installed";
    ASSERT_EQ(::chdir(ORVANTA_SOURCE_DIR), 0);  // script arguments name files from the project folder
    PublishReport report = PublishContent(std::string(ORVANTA_SOURCE_DIR) + "/sample", content);
    ASSERT_TRUE(report.problems.empty()) << report.problems.front();
  }

  TempFolder dir;
  // Built from dir, so it has to be declared after it: members are initialized in the order of
  // their declaration.
  const std::string content = dir / "published";
};

const char* const kDownloadScripts[] = {"tests/scripts/tour/road.txt", "tests/scripts/showunit/walkthrough.txt"};

TEST_F(NginxEndToEnd, TourAndShowUnitDownloadsOverHttp) {
  NginxServer nginx;
  ASSERT_EQ(nginx.Start({.root = content}), "");
  for (const char* script : kDownloadScripts) {
    AppRun run = RunApp(script, {"--server", nginx.BaseAddress()}, dir);
    EXPECT_EQ(run.code, 0) << script << "\n" << run.output;
  }
}

// Verified against the test's own CA, with plain http refused, as a production build would run.
TEST_F(NginxEndToEnd, TourAndShowUnitDownloadsOverHttps) {
  TestCertificates certificates(dir.Path().string());
  // The certificate names the loopback address as well as localhost, because a verifying client
  // also compares the host it connects to with these names.
  CertificateFiles server = certificates.Server("server", "IP:127.0.0.1,DNS:localhost");
  NginxServer nginx;
  ASSERT_EQ(nginx.Start({.root = content, .certFile = server.cert, .keyFile = server.key}), "");
  for (const char* script : kDownloadScripts) {
    AppRun run = RunApp(script, {"--server", nginx.BaseAddress(true), "--ca-file", certificates.CaFile(), "--https-only"},
                        dir);
    EXPECT_EQ(run.code, 0) << script << "\n" << run.output;
  }
}

// A certificate from a CA the app does not know: refused, and told as a server failure.
TEST_F(NginxEndToEnd, UntrustedCertificateIsAServerFailure) {
  TestCertificates certificates(dir.Path().string());
  CertificateFiles server = certificates.Server("server", "IP:127.0.0.1,DNS:localhost");
  NginxServer nginx;
  ASSERT_EQ(nginx.Start({.root = content, .certFile = server.cert, .keyFile = server.key}), "");
  // No CA file is passed here, unlike in the https test above, so nothing vouches for the test's
  // own CA.
  AppRun run = RunApp(ORVANTA_SOURCE_DIR "/tests/e2e/untrusted.txt", {"--server", nginx.BaseAddress(true)}, dir);
  EXPECT_EQ(run.code, 0) << run.output;
}

// Slowed down so that closing the app drops the download halfway; the restarted app resumes it.
TEST_F(NginxEndToEnd, DroppedDownloadResumesAfterARestart) {
  // Slow enough for the package to take about six seconds, whatever its size.
  auto size = std::filesystem::file_size(content + "/OrvantaSelu/VirtualTour/TowerCPenthouse.andro");
  NginxServer nginx;
  // The rate is in units of 1024 bytes per second, and 6144 is 6 * 1024: a package of 6144000
  // bytes gets 1000k and takes six seconds. Below 6144 bytes the division gives 0, which nginx
  // reads as no limit at all, hence the minimum of 1.
  ASSERT_EQ(nginx.Start({.root = content, .limitRate = std::to_string(std::max<uintmax_t>(size / 6144, 1)) + "k"}), "");
  AppRun run = RunApp(ORVANTA_SOURCE_DIR "/tests/e2e/resume.txt", {"--server", nginx.BaseAddress()}, dir);
  EXPECT_EQ(run.code, 0) << run.output;
}

TEST_F(NginxEndToEnd, PackageChangedAfterPublishingIsRefused) {
  const std::string package = content + "/OrvantaSelu/VirtualTour/TowerCPenthouse.andro";
  {
    // Opening for both reading and writing keeps the file's contents; writing alone would empty
    // it. One byte is overwritten in place, so the size stays the same and can't give the change
    // away. The block closes the stream, which flushes the byte before nginx serves the file.
    std::fstream file(package, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(100);
    file.put('\x5a');
  }
  NginxServer nginx;
  ASSERT_EQ(nginx.Start({.root = content}), "");
  AppRun run = RunApp(ORVANTA_SOURCE_DIR "/tests/e2e/tampered.txt", {"--server", nginx.BaseAddress()}, dir);
  EXPECT_EQ(run.code, 0) << run.output;
}

}  // namespace
}  // namespace orv::test

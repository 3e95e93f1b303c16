/*
 * Exercises the HTTP client end to end: a test prepares the fixture's server or the device folder,
 * starts a request, then polls the client until the request settles and reads its outcome, status,
 * error and body. The server's faults belong to a path and have to be set before the request that
 * should meet them. What a request shows moves on at polls, so the tests wait through Settle or
 * PollUntil rather than by sleeping. Downloads are judged by the files left in the device folder
 * as much as by the request itself.
 */
#include "backends/linux/http_curl.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <optional>

#include "content_fixture.h"

namespace orv::test {
namespace {

using namespace std::chrono_literals;

class CurlHttpTest : public ContentFixture {};

TEST_F(CurlHttpTest, OutcomeFollowsWhetherAndHowTheServerAnswered) {
  struct Case {
    const char* name;
    const char* path;
    std::optional<Fault> fault;
    RequestOutcome outcome;
    int status;  // checked when a response arrived
  };
  const Case cases[] = {
      {"file", kBanner, {}, RequestOutcome::Success, 200},
      {"missing file", "/OrvantaSelu/none.php", {}, RequestOutcome::ServerFailure, 404},
      {"error status", "/OrvantaSelu/VirtualTour/down.pc", Fault::Status(500), RequestOutcome::ServerFailure, 500},
      {"folder", "/OrvantaSelu/", {}, RequestOutcome::ServerFailure, 404},
      {"escape", "/OrvantaSelu/%2E%2E/%2E%2E/secret.txt", {}, RequestOutcome::ServerFailure, 400},
      {"dropped mid-body", kPackage, Fault::Drop(), RequestOutcome::NetworkFailure, 0},
  };
  // All at once: one I/O thread carries them side by side.
  std::vector<WebRequest> requests;
  for (auto& c : cases) {
    // Set before the request starts, so that the server cannot answer this path without its fault.
    if (c.fault) server->SetFault(c.path, *c.fault);
    // The vector may grow and move earlier handles while their transfers run, so a WebRequest has
    // to stay bound to its transfer when it is moved.
    requests.push_back(http.Get(Url(c.path)));
  }
  for (size_t i = 0; i < requests.size(); ++i) {
    const Case& c = cases[i];
    WebRequest& r = requests[i];
    ASSERT_TRUE(Settle(http, r)) << c.name;
    EXPECT_EQ(r.Outcome(), c.outcome) << c.name << ": " << r.Error();
    // For the dropped body the status is left unchecked: an answer may have begun before the cut,
    // and the 0 in that row is a filler, not an expectation.
    if (c.outcome != RequestOutcome::NetworkFailure) {
      EXPECT_EQ(r.StatusCode(), c.status) << c.name;
    }
    // An error text is there exactly when the request did not succeed, so callers can show it
    // without looking at the outcome first.
    EXPECT_EQ(r.Error().empty(), c.outcome == RequestOutcome::Success) << c.name << ": " << r.Error();
    // Progress ends at 1 for failures too: 1 says that the request is over, not that it worked.
    EXPECT_EQ(r.Progress(), 1.f) << c.name;
  }
  EXPECT_EQ(requests[0].Text(), "a.png;b.jpg");
  // The handles in the vector are still alive here, so the count is of running transfers and not
  // of requests held.
  EXPECT_EQ(http.ActiveTransfers(), 0u);
}

TEST_F(CurlHttpTest, StoppedServerRefusesConnectionsAndServesAgainOnItsPort) {
  // Kept to show that a restarted server comes back on the same port, so addresses handed out
  // before the stop still lead to it.
  int port = server->Port();
  server->Stop();
  WebRequest refused = http.Get(Url(kBanner));
  ASSERT_TRUE(Settle(http, refused));
  EXPECT_EQ(refused.Outcome(), RequestOutcome::NetworkFailure);
  // No answer came, so there is no status: 0 sets a refused connection apart from a server that
  // answered with an error.
  EXPECT_EQ(refused.StatusCode(), 0);
  EXPECT_FALSE(refused.Error().empty());

  ASSERT_TRUE(server->Start()) << server->Error();
  EXPECT_EQ(server->Port(), port);
  WebRequest served = http.Get(Url(kBanner));
  ASSERT_TRUE(Settle(http, served));
  EXPECT_EQ(served.Outcome(), RequestOutcome::Success) << served.Error();
}

TEST_F(CurlHttpTest, BodyArrivesWholeAndProgressChangesOnlyAtPolls) {
  // The slow fault stretches the body, so that the checks below find the transfer still under way.
  server->SetFault(kPackage, Fault::Slow());
  WebRequest request = http.Get(Url(kPackage));
  // Nothing has been polled since Get, so these two checks cannot race with the transfer, however
  // much has arrived by now.
  EXPECT_FALSE(request.Done());
  EXPECT_EQ(request.Progress(), 0.f);

  // Stops on Done as well, so a request that ends early fails at the next assertion instead of
  // using up the whole wait.
  ASSERT_TRUE(PollUntil(http, [&] { return request.Progress() > 0 || request.Done(); }));
  ASSERT_FALSE(request.Done());
  float seen = request.Progress();
  std::this_thread::sleep_for(100ms);  // the server goes on sending meanwhile
  // Equality is exact on purpose: without a poll the value must not move at all, even though more
  // bytes have come in.
  EXPECT_EQ(request.Progress(), seen);
  EXPECT_FALSE(request.Done());

  float last = seen;
  // Gathers the comparisons of all polls in one flag, so a step backwards is reported once after
  // the loop.
  bool rising = true;
  // Bounds the loop, so a transfer that hangs fails the test rather than blocking the run.
  auto end = std::chrono::steady_clock::now() + 20s;
  while (!request.Done() && std::chrono::steady_clock::now() < end) {
    http.Poll();
    rising = rising && request.Progress() >= last;
    last = request.Progress();
    std::this_thread::sleep_for(2ms);
  }
  ASSERT_TRUE(request.Done());
  EXPECT_TRUE(rising);
  EXPECT_GT(last, seen);
  EXPECT_EQ(request.Outcome(), RequestOutcome::Success) << request.Error();
  EXPECT_EQ(request.Bytes(), package);
}

TEST_F(CurlHttpTest, StalledTransferEndsAsNetworkFailure) {
  // Nothing in the test ends this transfer. The client's own stall limit has to, or the request
  // would not settle.
  server->SetFault(kPackage, Fault::Stall());
  WebRequest request = http.Get(Url(kPackage));
  ASSERT_TRUE(Settle(http, request));
  EXPECT_EQ(request.Outcome(), RequestOutcome::NetworkFailure);
  EXPECT_FALSE(request.Error().empty());
}

TEST_F(CurlHttpTest, ImageRequestDecodesTheBodyOrFails) {
  // Six RGBA pixels, 3 x 2 x 4 = 24 bytes. Their alpha values are 255, 128, 0, 6, 4 and 8, so a
  // decode that drops alpha or multiplies the colours by it fails the exact comparison at the end.
  std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 8, 7, 6, 1, 2, 3, 4, 5, 6, 7, 8};
  WriteFile(content / "OrvantaSelu/a.png", EncodePng(rgba, 3, 2));
  WriteFile(content / "OrvantaSelu/b.jpg", EncodeJpeg(std::vector<uint8_t>(40 * 20 * 3, 200), 40, 20, 90));
  // This one is found on the server but is no image, while d.png is not written at all. Both have
  // to end as ServerFailure without an image.
  WriteFile(content / "OrvantaSelu/c.png", std::string("<html>maintenance</html>"));
  struct Case {
    const char* path;
    RequestOutcome outcome;
    int width, height;
  };
  const Case cases[] = {
      {"/OrvantaSelu/a.png", RequestOutcome::Success, 3, 2},
      {"/OrvantaSelu/b.jpg", RequestOutcome::Success, 40, 20},
      {"/OrvantaSelu/c.png", RequestOutcome::ServerFailure, 0, 0},
      {"/OrvantaSelu/d.png", RequestOutcome::ServerFailure, 0, 0},
  };
  for (auto& c : cases) {
    WebRequest r = http.GetTexture(Url(c.path));
    ASSERT_TRUE(Settle(http, r)) << c.path;
    EXPECT_EQ(r.Outcome(), c.outcome) << c.path << ": " << r.Error();
    // The raw body is not kept beside the decoded image, whether decoding worked or not.
    EXPECT_TRUE(r.Bytes().empty()) << c.path;
    if (c.outcome != RequestOutcome::Success) {
      EXPECT_FALSE(r.Image()) << c.path;
      EXPECT_FALSE(r.Error().empty()) << c.path;
      continue;
    }
    ASSERT_TRUE(r.Image()) << c.path;
    EXPECT_EQ(r.Image()->width, c.width) << c.path;
    EXPECT_EQ(r.Image()->height, c.height) << c.path;
  }
  // Pixel values are compared for the PNG alone, since JPEG is lossy and gives back only
  // approximate colours.
  WebRequest png = http.GetTexture(Url("/OrvantaSelu/a.png"));
  ASSERT_TRUE(Settle(http, png));
  EXPECT_EQ(std::vector<uint8_t>(png.Image()->pixels.begin(), png.Image()->pixels.end()), rgba);
}

TEST_F(CurlHttpTest, DownloadReplacesTheFileOnlyOnceComplete) {
  fs::path target = device / "tour.pc";
  const std::string old = "old package";
  WriteFile(target, old);
  server->SetFault(kPackage, Fault::Slow());
  WebRequest request = http.Download(Url(kPackage), target.string());
  ASSERT_TRUE(PollUntil(http, [&] { return request.Progress() > 0 || request.Done(); }));
  EXPECT_EQ(ReadFile(target), std::vector<uint8_t>(old.begin(), old.end())) << "untouched while the body arrives";
  EXPECT_EQ(DeviceFiles().size(), 2u) << "the body goes to a temporary file beside the target";
  ASSERT_TRUE(Settle(http, request));
  EXPECT_EQ(request.Outcome(), RequestOutcome::Success) << request.Error();
  // The body of a download goes to the file and is not held in memory as well.
  EXPECT_TRUE(request.Bytes().empty());
  EXPECT_EQ(ReadFile(target), package);
  // With the target as the sole file left, the temporary one has taken its place or been removed.
  EXPECT_EQ(DeviceFiles(), std::vector<std::string>{"tour.pc"});
}

TEST_F(CurlHttpTest, FailedDownloadKeepsTheOldFileAndLeavesNoPartialOne) {
  struct Case {
    const char* name;
    const char* path;
    std::optional<Fault> fault;
    bool serverStopped;
    rlim_t fileSizeLimit;  // 0: none
    RequestOutcome outcome;
  };
  const Case cases[] = {
      {"dropped mid-body", kPackage, Fault::Drop(), false, 0, RequestOutcome::NetworkFailure},
      {"stalled", kPackage, Fault::Stall(), false, 0, RequestOutcome::NetworkFailure},
      {"refused", kPackage, {}, true, 0, RequestOutcome::NetworkFailure},
      {"missing on the server", "/OrvantaSelu/VirtualTour/none.pc", {}, false, 0, RequestOutcome::ServerFailure},
      {"server error", kPackage, Fault::Status(503), false, 0, RequestOutcome::ServerFailure},
      {"disk full", kPackage, {}, false, 64 * 1024, RequestOutcome::WriteFailure},
  };
  const std::string old = "old package";
  for (auto& c : cases) {
    // Runs each row twice: with an old file that has to survive unchanged, and without one, where
    // the folder has to end up empty.
    for (bool existing : {true, false}) {
      fs::path target = device / "tour.pc";
      fs::remove(target);
      if (existing) WriteFile(target, old);
      // Most rows share kPackage, so a fault left from the row before would decide this one.
      server->ClearFaults();
      if (c.fault) server->SetFault(c.path, *c.fault);
      if (c.serverStopped) server->Stop();
      rlimit saved{};
      if (c.fileSizeLimit) {
        // A file larger than the limit fails to write as on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limited = saved;
        // Lowers the soft limit alone, because an unprivileged process cannot raise its hard limit
        // again. With SIGXFSZ ignored, a write past the limit returns an error instead of ending
        // the process. The package has to be larger than the 65536 bytes of that row for the write
        // to fail.
        limited.rlim_cur = c.fileSizeLimit;
        setrlimit(RLIMIT_FSIZE, &limited);
      }
      WebRequest r = http.Download(Url(c.path), target.string());
      bool settled = Settle(http, r);
      // The limit and the server are put back before the first assertion on the result: a failing
      // ASSERT leaves the test at once, and the file size limit holds for the whole process.
      if (c.fileSizeLimit) setrlimit(RLIMIT_FSIZE, &saved);
      if (c.serverStopped) {
        ASSERT_TRUE(server->Start());
      }
      ASSERT_TRUE(settled) << c.name;
      EXPECT_EQ(r.Outcome(), c.outcome) << c.name << ": " << r.Error();
      EXPECT_EQ(r.WriteFailed(), c.outcome == RequestOutcome::WriteFailure) << c.name;
      EXPECT_FALSE(r.Error().empty()) << c.name;
      if (existing) {
        EXPECT_EQ(DeviceFiles(), std::vector<std::string>{"tour.pc"}) << c.name;
        EXPECT_EQ(ReadFile(target), std::vector<uint8_t>(old.begin(), old.end())) << c.name;
      } else {
        EXPECT_TRUE(DeviceFiles().empty()) << c.name;
      }
    }
  }
}

TEST_F(CurlHttpTest, DownloadIntoAMissingFolderIsAWriteFailure) {
  // The folder "gone" does not exist and the client must not create it. The error has to name the
  // file, so that the reader learns which write failed.
  WebRequest r = http.Download(Url(kPackage), (device / "gone" / "tour.pc").string());
  ASSERT_TRUE(Settle(http, r));
  EXPECT_TRUE(r.WriteFailed());
  EXPECT_NE(r.Error().find("tour.pc"), std::string::npos) << r.Error();
  EXPECT_FALSE(fs::exists(device / "gone"));
}

TEST_F(CurlHttpTest, DroppingARequestAbortsItsTransfer) {
  CurlHttpClient patient({.stallSeconds = 60});  // so that only the abort can end these transfers
  server->SetFault(kPackage, Fault::Stall());
  fs::path target = device / "tour.pc";
  WriteFile(target, std::string("old package"));
  {
    WebRequest get = patient.Get(Url(kPackage));
    WebRequest download = patient.Download(Url(kPackage), target.string());
    // Waits until both have received something, so the drop below meets running transfers and, for
    // the download, a temporary file already on disk.
    ASSERT_TRUE(PollUntil(patient, [&] { return get.Progress() > 0 && download.Progress() > 0; }));
    EXPECT_EQ(patient.ActiveTransfers(), 2u);
    EXPECT_EQ(DeviceFiles().size(), 2u);
  }
  // Leaving the block destroyed both handles. The abort completes some time later, hence the wait
  // for the count to reach zero.
  ASSERT_TRUE(PollUntil(patient, [&] { return patient.ActiveTransfers() == 0; }));
  EXPECT_EQ(DeviceFiles(), std::vector<std::string>{"tour.pc"});
  EXPECT_EQ(ReadFile(target).size(), std::string("old package").size());

  server->ClearFaults();
  // The same client has to go on working after its transfers were aborted.
  WebRequest again = patient.Get(Url(kPackage));
  ASSERT_TRUE(Settle(patient, again));
  EXPECT_EQ(again.Bytes(), package);
}

TEST_F(CurlHttpTest, ReadsPackagedFilesByPathOrFileUrl) {
  // The space and the # tell the two forms apart: a plain path is taken literally, while in a file
  // URL they are written %20 and %23, as a bare # would start a fragment.
  fs::path file = dir / "streaming assets" / "list #1.txt";
  WriteFile(file, std::string("packaged"));
  struct Case {
    std::string url;
    RequestOutcome outcome;
  };
  const Case cases[] = {
      {file.string(), RequestOutcome::Success},
      {"file://" + (dir / "streaming%20assets" / "list%20%231.txt").string(), RequestOutcome::Success},
      {(dir / "streaming assets" / "none.txt").string(), RequestOutcome::NetworkFailure},
      {Url(kBanner), RequestOutcome::NetworkFailure},  // only files: a packaged read never goes out
  };
  for (auto& c : cases) {
    WebRequest r = http.ReadPackaged(c.url);
    ASSERT_TRUE(Settle(http, r)) << c.url;
    EXPECT_EQ(r.Outcome(), c.outcome) << c.url << ": " << r.Error();
    if (c.outcome == RequestOutcome::Success) {
      EXPECT_EQ(r.Text(), "packaged") << c.url;
    }
  }
}

}  // namespace
}  // namespace orv::test

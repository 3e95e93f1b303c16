// Downloads against nginx: resumed from a kept partial file (206), started over when the file
// changed on the server meanwhile (200 to If-Range), checked against the published index, and
// lists asked for again conditionally (304).
#include <gtest/gtest.h>

#include <random>

#include "backends/linux/http_curl.h"
#include "backends/linux/package_index.h"
#include "backends/linux/resume_file.h"
#include "backends/linux/sha256.h"
#include "content_fixture.h"
#include "support/nginx_server.h"

namespace orv::test {
namespace {

constexpr const char* kFolder = "content/OrvantaSelu/VirtualTour";

std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(n);
  for (auto& b : bytes) b = uint8_t(random());
  return bytes;
}

class CurlResumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (NginxServer::Program().empty()) GTEST_SKIP() << "nginx is not installed";
    fs::create_directories(dir.Path() / "device");
  }

  // Publishes `bytes` as Tour.pc with an index entry; `sha256` replaces the true digest when given.
  void Publish(const std::vector<uint8_t>& bytes, std::string sha256 = {}) {
    WriteFile(dir.Path() / kFolder / "Tour.pc", bytes);
    Sha256 hash;
    hash.Add(bytes.data(), bytes.size());
    if (sha256.empty()) sha256 = hash.HexDigest();
    WriteFile(dir.Path() / kFolder / kPackageIndexFile, PackageIndexJson({{"Tour.pc", {bytes.size(), sha256}}}));
  }

  void Serve(const std::string& limitRate = {}) {
    ASSERT_EQ(nginx.Start({.root = dir / "content", .limitRate = limitRate}), "");
  }

  std::string Url() const { return nginx.BaseAddress() + "/OrvantaSelu/VirtualTour/Tour.pc"; }
  std::string Device() const { return dir / "device/Tour.pc"; }

  // Starts the download and drops it once some of it has arrived; the bytes kept.
  uint64_t Interrupt(CurlHttpClient& http) {
    WebRequest r = http.Download(Url(), Device());
    EXPECT_TRUE(PollUntil(http, [&] { return r.Progress() > 0.2f || r.Done(); }));
    EXPECT_FALSE(r.Done());
    r = {};
    EXPECT_TRUE(PollUntil(http, [&] { return http.ActiveTransfers() == 0; }));
    std::error_code ec;
    return fs::file_size(PartialPath(Device()), ec);
  }

  TempFolder dir;
  NginxServer nginx;
};

TEST_F(CurlResumeTest, InterruptedDownloadGoesOnFromTheKeptBytes) {
  const auto bytes = RandomBytes(3 << 20, 1);
  Publish(bytes);
  Serve("2m");
  CurlHttpClient http;
  uint64_t kept = Interrupt(http);
  ASSERT_GT(kept, 0u);
  ASSERT_LT(kept, bytes.size());
  EXPECT_FALSE(fs::exists(Device()));  // a partial file is not the package
  EXPECT_TRUE(FindResumePoint(Device(), Url()));

  WebRequest r = http.Download(Url(), Device());
  // The first progress shown after the answer counts what was kept.
  ASSERT_TRUE(PollUntil(http, [&] { return r.Progress() > 0 || r.Done(); }));
  EXPECT_GE(r.Progress(), float(double(kept) / double(bytes.size())) - 0.01f);
  ASSERT_TRUE(Settle(http, r));
  EXPECT_EQ(r.Outcome(), RequestOutcome::Success) << r.Error();
  EXPECT_EQ(r.StatusCode(), 206);
  EXPECT_EQ(ReadFile(Device()), bytes);
  EXPECT_FALSE(fs::exists(PartialPath(Device())));
  EXPECT_FALSE(fs::exists(ValidatorPath(Device())));
}

TEST_F(CurlResumeTest, FileChangedOnTheServerStartsOver) {
  Publish(RandomBytes(3 << 20, 1));
  Serve("2m");
  CurlHttpClient http;
  ASSERT_GT(Interrupt(http), 0u);

  // Published anew: another ETag, so If-Range asks for the whole file and the kept bytes go.
  const auto changed = RandomBytes(1 << 20, 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // a Last-Modified of its own too
  Publish(changed);
  WebRequest r = http.Download(Url(), Device());
  ASSERT_TRUE(Settle(http, r));
  EXPECT_EQ(r.Outcome(), RequestOutcome::Success) << r.Error();
  EXPECT_EQ(r.StatusCode(), 200);
  EXPECT_EQ(ReadFile(Device()), changed);
}

TEST_F(CurlResumeTest, FileThatDiffersFromTheIndexIsAServerFailureAndNothingIsKept) {
  const auto bytes = RandomBytes(64 << 10, 3);
  struct Case {
    const char* name;
    std::string sha256;
    size_t size;
  };
  Sha256 hash;
  hash.Add(bytes.data(), bytes.size());
  const Case cases[] = {
      {"digest", std::string(64, '0'), bytes.size()},
      {"size", hash.HexDigest(), bytes.size() + 1},
  };
  Serve();
  for (const Case& c : cases) {
    WriteFile(Device(), std::string("old"));
    WriteFile(dir.Path() / kFolder / "Tour.pc", bytes);
    WriteFile(dir.Path() / kFolder / kPackageIndexFile, PackageIndexJson({{"Tour.pc", {c.size, c.sha256}}}));
    CurlHttpClient http;
    WebRequest r = http.Download(Url(), Device());
    ASSERT_TRUE(Settle(http, r)) << c.name;
    EXPECT_EQ(r.Outcome(), RequestOutcome::ServerFailure) << c.name;
    EXPECT_NE(r.Error().find("index"), std::string::npos) << c.name << ": " << r.Error();
    EXPECT_EQ(ReadFile(Device()), (std::vector<uint8_t>{'o', 'l', 'd'})) << c.name;
    EXPECT_FALSE(fs::exists(PartialPath(Device()))) << c.name;
  }
}

TEST_F(CurlResumeTest, ListAskedForAgainIsRevalidated) {
  WriteFile(dir.Path() / "content/OrvantaSelu/banner.php", std::string("a.png;b.jpg"));
  Serve();
  CurlHttpClient http;
  const std::string url = nginx.BaseAddress() + "/OrvantaSelu/banner.php";
  WebRequest first = http.Get(url);
  ASSERT_TRUE(Settle(http, first));
  EXPECT_EQ(first.StatusCode(), 200);
  WebRequest again = http.Get(url);
  ASSERT_TRUE(Settle(http, again));
  EXPECT_EQ(again.Outcome(), RequestOutcome::Success) << again.Error();
  EXPECT_EQ(again.StatusCode(), 304);
  EXPECT_EQ(again.Text(), "a.png;b.jpg");

  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  WriteFile(dir.Path() / "content/OrvantaSelu/banner.php", std::string("c.png"));
  WebRequest changed = http.Get(url);
  ASSERT_TRUE(Settle(http, changed));
  EXPECT_EQ(changed.StatusCode(), 200);
  EXPECT_EQ(changed.Text(), "c.png");
}

}  // namespace
}  // namespace orv::test

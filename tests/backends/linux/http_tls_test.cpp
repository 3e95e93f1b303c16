// The client over TLS against nginx with certificates made for the test: verification is always
// on, the test's CA is trusted only through the CA file setting, a certificate refused is a server
// failure that names the problem, and plain http can be refused.
#include <gtest/gtest.h>

#include "backends/linux/http_curl.h"
#include "content_fixture.h"
#include "support/nginx_server.h"
#include "support/test_certificates.h"

namespace orv::test {
namespace {

class CurlTlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (NginxServer::Program().empty()) GTEST_SKIP() << "nginx is not installed";
    WriteFile(dir.Path() / "content/OrvantaSelu/banner.php", "a.png;b.jpg");
  }

  // nginx over https with a certificate for `subjectAltName`, valid between the days given.
  std::string Serve(NginxServer& nginx, const std::string& name, const std::string& subjectAltName, long from = -1,
                    long to = 1) {
    CertificateFiles files = certificates.Server(name, subjectAltName, from, to);
    std::string error = nginx.Start({.root = dir / "content", .certFile = files.cert, .keyFile = files.key});
    return error.empty() ? nginx.BaseAddress(true) + "/OrvantaSelu/banner.php" : error;
  }

  TempFolder dir;
  TestCertificates certificates{dir.Path().string()};
};

TEST_F(CurlTlsTest, TrustedCertificateForTheHostIsAccepted) {
  NginxServer nginx;
  std::string url = Serve(nginx, "good", "IP:127.0.0.1,DNS:localhost");
  ASSERT_TRUE(url.starts_with("https://")) << url;
  CurlHttpClient http({.caFile = certificates.CaFile(), .requireHttps = true});
  WebRequest r = http.Get(url);
  ASSERT_TRUE(Settle(http, r));
  EXPECT_EQ(r.Outcome(), RequestOutcome::Success) << r.Error();
  EXPECT_EQ(r.Text(), "a.png;b.jpg");
}

TEST_F(CurlTlsTest, UntrustedExpiredAndWrongHostCertificatesAreRefused) {
  struct Case {
    const char* name;
    const char* subjectAltName;
    long from, to;
    bool trustTestCa;
  };
  const Case cases[] = {
      {"expired", "IP:127.0.0.1", -10, -5, true},
      {"wronghost", "DNS:content.example", -1, 1, true},
      {"unknownca", "IP:127.0.0.1", -1, 1, false},  // the system's store does not know the test's CA
  };
  for (const Case& c : cases) {
    NginxServer nginx;
    std::string url = Serve(nginx, c.name, c.subjectAltName, c.from, c.to);
    ASSERT_TRUE(url.starts_with("https://")) << c.name << ": " << url;
    CurlHttpClient http({.caFile = c.trustTestCa ? certificates.CaFile() : ""});
    WebRequest r = http.Get(url);
    ASSERT_TRUE(Settle(http, r)) << c.name;
    EXPECT_EQ(r.Outcome(), RequestOutcome::ServerFailure) << c.name << ": the network works, the server is not trusted";
    EXPECT_EQ(r.StatusCode(), 0) << c.name;
    EXPECT_TRUE(r.Bytes().empty()) << c.name;
    EXPECT_TRUE(r.Error().starts_with("certificate refused: ")) << c.name << ": " << r.Error();
  }
}

TEST_F(CurlTlsTest, RequiringHttpsRefusesPlainHttp) {
  NginxServer nginx;
  ASSERT_EQ(nginx.Start({.root = dir / "content"}), "");
  CurlHttpClient http({.requireHttps = true});
  WebRequest r = http.Get(nginx.BaseAddress() + "/OrvantaSelu/banner.php");
  ASSERT_TRUE(Settle(http, r));
  EXPECT_NE(r.Outcome(), RequestOutcome::Success);
  EXPECT_EQ(r.StatusCode(), 0);
}

}  // namespace
}  // namespace orv::test

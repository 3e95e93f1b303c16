// What a server that lies or overwhelms gets from the client: a server failure for an answer that
// cannot be used, a network failure for one cut short, and never a body held beyond its cap or a
// file outside the app's folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backends/linux/http_curl.h"
#include "backends/linux/package_index.h"
#include "backends/linux/sha256.h"
#include "content_fixture.h"
#include "support/hostile_server.h"
#include "support/temp_folder.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;

enum class Call { Get, Texture, Download };

// An index that publishes `name` with the size and SHA-256 of `body`.
std::string IndexOf(const std::string& name, const std::string& body) {
  Sha256 hash;
  hash.Add(body.data(), body.size());
  return PackageIndexJson({{name, {body.size(), hash.HexDigest()}}});
}

TEST(HostileHttpTest, AnswersThatCannotBeUsedAreServerFailuresAndCutOnesNetworkFailures) {
  HostileServer server;
  TempFolder temp;
  const fs::path data = temp.Path() / "data";
  fs::create_directories(data);
  CurlHttpClient http({.stallSeconds = 5, .folders = AppFolders({data.string()})});
  const std::string mib(1 << 20, 'a');
  struct Case {
    const char* name;
    HostileResponse response;
    Call call;
    RequestOutcome outcome;
    std::string target = "file.bin";  // downloads, in the data folder
    std::string path = "/case";
    std::string index;  // served as index.json in the path's folder
  };
  const std::string pdf = "%PDF-1.4 brochure";
  const Case cases[] = {
      {"list within its cap", {.body = "a.png;b.png"}, Call::Get, RequestOutcome::Success},
      {"list announced above its cap", {.body = "a;", .repeatTo = 300u << 20}, Call::Get, RequestOutcome::ServerFailure},
      {"list above its cap, no length", {.body = "a;", .repeatTo = 300u << 20, .noLength = true}, Call::Get,
       RequestOutcome::ServerFailure},
      {"image above its cap", {.body = "x", .repeatTo = 17u << 20, .noLength = true}, Call::Texture,
       RequestOutcome::ServerFailure},
      {"body shorter than announced", {.body = "a.png", .announce = 1000}, Call::Get, RequestOutcome::NetworkFailure},
      {"cut off", {.body = mib, .cutAfter = 1000}, Call::Download, RequestOutcome::NetworkFailure},
      {"redirect to a local file", {.status = 302, .location = "file:///etc/passwd"}, Call::Get,
       RequestOutcome::ServerFailure},
      {"redirect to a local file, downloaded", {.status = 302, .location = "file:///etc/passwd"}, Call::Download,
       RequestOutcome::ServerFailure},
      {"endless header", {.body = "a.png", .headerBytes = 200 * 1024}, Call::Get, RequestOutcome::ServerFailure},
      {"address curl refuses", {.body = "x"}, Call::Get, RequestOutcome::ServerFailure, "file.bin", "/a b"},
      {"name too long", {.body = "%PDF-1.4"}, Call::Download, RequestOutcome::ServerFailure, std::string(300, 'n')},
      {"outside the data folder", {.body = "x"}, Call::Download, RequestOutcome::ServerFailure, "../victim.txt"},
      {"encoded name, plain in the index", {.body = pdf}, Call::Download, RequestOutcome::Success, "Brochure 1.pdf",
       "/a/Brochure%201.pdf", IndexOf("Brochure 1.pdf", pdf)},
      {"other bytes than the index says", {.body = "%PDF-1.4 changed"}, Call::Download, RequestOutcome::ServerFailure,
       "Brochure 1.pdf", "/b/Brochure%201.pdf", IndexOf("Brochure 1.pdf", pdf)},
      {"name not in the index", {.body = pdf}, Call::Download, RequestOutcome::ServerFailure, "new.pdf", "/c/new.pdf",
       IndexOf("old.pdf", pdf)},
      {"index that does not parse", {.body = pdf}, Call::Download, RequestOutcome::ServerFailure, "b.pdf", "/d/b.pdf",
       "{\"files\": [1]}"},
  };
  const std::string victim = (temp.Path() / "victim.txt").string();
  std::ofstream(victim) << "keep me";
  for (const Case& c : cases) {
    server.Serve(c.path, c.response);
    if (!c.index.empty()) server.Serve(c.path.substr(0, c.path.rfind('/') + 1) + kPackageIndexFile, {.body = c.index});
    const std::string url = server.BaseAddress() + c.path;
    WebRequest r = c.call == Call::Get       ? http.Get(url)
                   : c.call == Call::Texture ? http.GetTexture(url)
                                             : http.Download(url, (data / c.target).string());
    ASSERT_TRUE(Settle(http, r)) << c.name;
    EXPECT_EQ(r.Outcome(), c.outcome) << c.name << ": " << r.Error();
    EXPECT_LE(r.Bytes().size(), size_t(1) << 20) << c.name;
    if (c.call == Call::Download && c.outcome == RequestOutcome::Success) {
      EXPECT_EQ(ReadFile(data / c.target), std::vector<uint8_t>(pdf.begin(), pdf.end())) << c.name;
      fs::remove(data / c.target);
    }
    if (c.call == Call::Download) {
      EXPECT_TRUE(fs::is_empty(data)) << c.name << ": nothing kept, not even a part file";
    }
    std::ifstream in(victim);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "keep me") << c.name;
  }
}

}  // namespace
}  // namespace orv::test

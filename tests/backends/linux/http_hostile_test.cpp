// What a server that lies or overwhelms gets from the client: a server failure for an answer that
// cannot be used, a network failure for one cut short, never a body held beyond its cap or a file
// outside the app's folders, a resumed file only from the rest of the very file it began with, and
// no validator sent back that could break a request header.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backends/linux/http_curl.h"
#include "backends/linux/package_index.h"
#include "backends/linux/resume_file.h"
#include "backends/linux/sha256.h"
#include "content_fixture.h"
#include "support/hostile_server.h"
#include "support/temp_folder.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;

// Selects the client method a case calls. Get and GetTexture leave the body in the request, while
// Download writes to disk, so the folder checks at the end of the loop run for Download alone.
enum class Call { Get, Texture, Download };

// An index that publishes `name` with the size and SHA-256 of `body`.
std::string IndexOf(const std::string& name, const std::string& body) {
  // The entry is computed from the bytes passed in, not from what the server sends. A case can
  // therefore publish the entry of one body and serve another: "%PDF-1.4 brochure" has 17 bytes,
  // "%PDF-1.4 changed" has 16.
  Sha256 hash;
  hash.Add(body.data(), body.size());
  return PackageIndexJson({{name, {body.size(), hash.HexDigest()}}});
}

// One server and one client go through every case in turn, so each case also shows that the client
// still works after the answers before it. Between cases the data folder must be empty again,
// because the check for leftovers looks at the whole folder.
TEST(HostileHttpTest, AnswersThatCannotBeUsedAreServerFailuresAndCutOnesNetworkFailures) {
  HostileServer server;
  TempFolder temp;
  const fs::path data = temp.Path() / "data";
  fs::create_directories(data);
  // Only data is given as an app folder. Its parent, the temporary folder itself, is on disk too
  // but outside, which is what the victim file relies on.
  CurlHttpClient http({.stallSeconds = 5, .folders = AppFolders({data.string()})});
  // Exactly 1048576 bytes, of which the cut-off cases send 1000, so the transfer ends far from its
  // announced end.
  const std::string mib(1 << 20, 'a');
  // The last three members have defaults, so a case that needs no special target, path or index
  // gives four values. An empty index means that no index file is served for the case.
  struct Case {
    const char* name;
    HostileResponse response;
    Call call;
    RequestOutcome outcome;
    std::string target = "file.bin";  // downloads, in the data folder
    std::string path = "/case";
    std::string index;  // served as index.json in the path's folder
  };
  // Served, indexed and compared below: a Download case that expects Success has to serve exactly
  // these bytes.
  const std::string pdf = "%PDF-1.4 brochure";
  // In the sizes, 300u << 20 is 314572800 bytes and 17u << 20 is 17825792. The name of 300
  // characters is past the 255 bytes that common Linux file systems allow for one path component,
  // so such a file could not be created even inside the right folder.
  const Case cases[] = {
      {"list within its cap", {.body = "a.png;b.png"}, Call::Get, RequestOutcome::Success},
      {"list announced above its cap", {.body = "a;", .repeatTo = 300u << 20}, Call::Get, RequestOutcome::ServerFailure},
      {"list above its cap, no length", {.body = "a;", .repeatTo = 300u << 20, .noLength = true}, Call::Get,
       RequestOutcome::ServerFailure},
      {"image above its cap", {.body = "x", .repeatTo = 17u << 20, .noLength = true}, Call::Texture,
       RequestOutcome::ServerFailure},
      {"body shorter than announced", {.body = "a.png", .announce = 1000}, Call::Get, RequestOutcome::NetworkFailure},
      {"cut off", {.body = mib, .cutAfter = 1000}, Call::Download, RequestOutcome::NetworkFailure},
      // Kept, such a validator would go into the If-Range of every later try.
      {"cut off, its ETag of 2 KB",
       {.body = mib, .cutAfter = 1000, .headers = {"ETag: \"" + std::string(2 << 10, 'e') + "\""}}, Call::Download,
       RequestOutcome::NetworkFailure},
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
  // The target "../victim.txt" joined to the data folder resolves to this very file, so a download
  // that escaped the folder would overwrite it.
  const std::string victim = (temp.Path() / "victim.txt").string();
  // The unnamed stream is closed at the end of the statement, so the text is on disk before the
  // first request.
  std::ofstream(victim) << "keep me";
  for (const Case& c : cases) {
    server.Serve(c.path, c.response);
    // Puts the index beside the file: "/a/Brochure%201.pdf" is cut after its last slash to "/a/".
    // Each case with an index has a folder of its own, so the index of one case cannot decide
    // another.
    if (!c.index.empty()) server.Serve(c.path.substr(0, c.path.rfind('/') + 1) + kPackageIndexFile, {.body = c.index});
    const std::string url = server.BaseAddress() + c.path;
    WebRequest r = c.call == Call::Get       ? http.Get(url)
                   : c.call == Call::Texture ? http.GetTexture(url)
                                             : http.Download(url, (data / c.target).string());
    // Stops the test if the request never ends, since its outcome and bytes mean nothing before
    // that.
    ASSERT_TRUE(Settle(http, r)) << c.name;
    EXPECT_EQ(r.Outcome(), c.outcome) << c.name << ": " << r.Error();
    // Holds for successes and failures alike: a body refused for its size must be gone from the
    // finished request, not merely be marked as failed.
    EXPECT_LE(r.Bytes().size(), size_t(1) << 20) << c.name;
    // A successful file is compared and then removed here, before the check for an empty folder,
    // which would otherwise find it.
    if (c.call == Call::Download && c.outcome == RequestOutcome::Success) {
      EXPECT_EQ(ReadFile(data / c.target), std::vector<uint8_t>(pdf.begin(), pdf.end())) << c.name;
      fs::remove(data / c.target);
    }
    if (c.call == Call::Download) {
      EXPECT_TRUE(fs::is_empty(data)) << c.name << ": nothing kept, not even a part file";
    }
    // Read again after each case, so that a changed victim is reported under the case that changed
    // it.
    std::ifstream in(victim);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "keep me") << c.name;
  }
}

// The bytes of a kept partial file go on only with the rest of the same file, from where they end
// to the end of the file; any other answer starts over once from byte 0.
TEST(HostileHttpTest, AResumedDownloadTakesOnlyTheRestOfItsFileElseStartsOverOnce) {
  HostileServer server;
  TempFolder temp;
  const fs::path data = temp.Path() / "data";
  fs::create_directories(data);
  CurlHttpClient http({.stallSeconds = 5, .folders = AppFolders({data.string()})});
  // Six of the 16 bytes are kept and ten are missing. The right answer is therefore "bytes
  // 6-15/16": the end of a Content-Range is inclusive, and the total follows the slash.
  const std::string file = "0123456789abcdef", kept = file.substr(0, 6), rest = file.substr(6);
  // As long as the first file, so a length check alone cannot tell them apart. Kept bytes joined
  // to its tail would give "0123459876543210", which equals neither expected result.
  const std::string changed = "FEDCBA9876543210";
  // Builds a 206 answer. The default ETag is the one saved with the partial file, so a case
  // differs from a correct answer only in what it passes.
  auto part = [](std::string range, std::string body, std::string etag = "\"v1\"") {
    return HostileResponse{
        .status = 206, .body = std::move(body), .headers = {"ETag: " + etag, "Content-Range: " + range}};
  };
  // The fresh answer carries the changed file, so the content on disk tells which way the download
  // went: the first file means it was resumed, the changed one that it started over.
  const HostileResponse whole{.body = changed, .headers = {"ETag: \"v2\""}};
  struct Case {
    const char* name;
    HostileResponse ranged;  // the answer to the request with Range and If-Range
    HostileResponse plain;   // to one without
    RequestOutcome outcome;
    std::string result;      // the file afterwards
    size_t requests;         // of the file
  };
  // One request means the range was accepted, two that it was dropped and the file asked for anew.
  // In the last case the second answer is a 206 as well; it must end in failure without a third
  // request, although its range covers the whole file.
  const Case cases[] = {
      {"the rest of the same file", part("bytes 6-15/16", rest), whole, RequestOutcome::Success, file, 1},
      {"the rest of another file (If-Range ignored)", part("bytes 6-15/16", changed.substr(6), "\"v2\""), whole,
       RequestOutcome::Success, changed, 2},
      {"longer than its range", part("bytes 6-15/16", rest + "XYZ"), whole, RequestOutcome::Success, changed, 2},
      {"shorter than its range", part("bytes 6-15/16", rest.substr(0, 4)), whole, RequestOutcome::Success, changed, 2},
      {"a range ending before the file", part("bytes 6-9/16", rest.substr(0, 4)), whole, RequestOutcome::Success,
       changed, 2},
      {"a range from elsewhere", part("bytes 0-15/16", file), whole, RequestOutcome::Success, changed, 2},
      {"a range of an unknown total", part("bytes 6-15/*", rest), whole, RequestOutcome::Success, changed, 2},
      {"no Content-Range", {.status = 206, .body = rest, .headers = {"ETag: \"v1\""}}, whole, RequestOutcome::Success,
       changed, 2},
      {"range not satisfiable", {.status = 416}, whole, RequestOutcome::Success, changed, 2},
      {"only once: the fresh try is a range too", part("bytes 6-15/16", rest + "XYZ"), part("bytes 0-15/16", changed),
       RequestOutcome::ServerFailure, "", 2},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A path of its own for each case keeps the answers and the recorded requests of the cases
    // apart.
    const std::string path = "/resume" + std::to_string(n++);
    const std::string url = server.BaseAddress() + path;
    const std::string target = (data / "Tour.pc").string();
    // Recreates what an interrupted download leaves behind: the first six bytes, and the validator
    // stored together with the address it belongs to.
    std::ofstream(PartialPath(target), std::ios::binary) << kept;
    ASSERT_TRUE(SaveValidator(target, url, "\"v1\""));
    server.ServeRanged(path, c.ranged);
    server.Serve(path, c.plain);
    // The server's record grows over all cases, so the position before the download marks where
    // this case begins.
    const size_t before = server.Requests().size();

    WebRequest r = http.Download(url, target);
    ASSERT_TRUE(Settle(http, r)) << c.name;
    EXPECT_EQ(r.Outcome(), c.outcome) << c.name << ": " << r.Error();
    // A file that does not exist reads as an empty string, which is the result expected of the
    // failing case.
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.result) << c.name;
    std::vector<std::string> asked;
    // The space after the path ends the match there, so a longer path with the same beginning is
    // not counted, nor is a request for another file.
    for (size_t i = before; i < server.Requests().size(); ++i)
      if (server.Requests()[i].starts_with("GET " + path + " ")) asked.push_back(server.Requests()[i]);
    // Has to stop the test on a mismatch, because asked[0] is read next.
    ASSERT_EQ(asked.size(), c.requests) << c.name;
    EXPECT_TRUE(HasRequestHeader(asked[0], "range") && HasRequestHeader(asked[0], "if-range")) << c.name;
    if (asked.size() > 1) EXPECT_FALSE(HasRequestHeader(asked[1], "range")) << c.name << ": from byte 0";
    // Both must be gone after success and failure alike; a refused partial file left here would be
    // taken up again by the next download.
    EXPECT_FALSE(fs::exists(PartialPath(target))) << c.name;
    EXPECT_FALSE(fs::exists(ValidatorPath(target))) << c.name;
    // Every case writes to the same target. Without this, a case that fails to write would find
    // the file of the case before. Removing a file that is not there is no error.
    fs::remove(target);
  }
}

// A symbolic link waits at the exact path where the partial file goes and points outside the app's
// folder. Opening that path for writing in the ordinary way would follow the link and put the
// package into the victim.
TEST(HostileHttpTest, ALinkInPlaceOfThePartialFileIsNeitherFollowedNorKept) {
  HostileServer server;
  TempFolder temp;
  const fs::path data = temp.Path() / "data";
  fs::create_directories(data);
  const fs::path victim = temp.Path() / "victim.txt";
  std::ofstream(victim) << "keep me";
  CurlHttpClient http({.stallSeconds = 5, .folders = AppFolders({data.string()})});
  const std::string target = (data / "Tour.pc").string();
  fs::create_symlink(victim, PartialPath(target));
  server.Serve("/Tour.pc", {.body = "the package", .headers = {"ETag: \"v1\""}});
  WebRequest r = http.Download(server.BaseAddress() + "/Tour.pc", target);
  ASSERT_TRUE(Settle(http, r));
  EXPECT_EQ(r.Outcome(), RequestOutcome::Success) << r.Error();
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
  // symlink_status looks at the link itself. A plain is_regular_file(target) would also accept a
  // link to a regular file, and so miss a link that had been moved into the target's place.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
  EXPECT_FALSE(fs::exists(fs::symlink_status(PartialPath(target))));
}

TEST(HostileHttpTest, AListsValidatorThatCannotGoBackIntoAHeaderIsNotSentAgain) {
  HostileServer server;
  CurlHttpClient http({.stallSeconds = 5});
  // The first ETag has a bare carriage return between its quotes, which could end a header line
  // early. The second is 71682 bytes long: 70 << 10 letters and two quotes.
  for (const std::string& etag : {std::string("\"a\rb\""), "\"" + std::string(70 << 10, 'e') + "\""}) {
    server.Serve("/banner.php", {.body = "a.png", .headers = {"ETag: " + etag}});
    // The first round receives the validator; only the second has one that it could send back.
    // Both must still deliver the list, since a bad validator is no reason to refuse the body.
    for (int i = 0; i < 2; ++i) {
      WebRequest r = http.Get(server.BaseAddress() + "/banner.php");
      ASSERT_TRUE(Settle(http, r));
      EXPECT_EQ(r.Outcome(), RequestOutcome::Success) << r.Error();
      EXPECT_EQ(r.Text(), "a.png");
    }
    // The request of the second round is the last one recorded, as it was settled before the loop
    // ended.
    EXPECT_FALSE(HasRequestHeader(server.Requests().back(), "if-none-match")) << etag.size();
  }
}

}  // namespace
}  // namespace orv::test

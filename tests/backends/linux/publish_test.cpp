/*
 * Publishes small source trees into a temporary folder and checks the result on disk: the packed
 * files, the copied content, and the index.json whose sizes and digests must match the files
 * beside it. A publishing test builds its source with WriteSource and runs PublishContent, then
 * reads the output back through Read, ParsePackageIndex and DigestFile. The tests for failure and
 * for repacking publish once before they change the source, because they compare against that
 * first result. The PackageIndex tests need no files and feed text and addresses straight to the
 * parser and to IndexFor.
 */
#include "backends/linux/content_publish.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "backends/linux/package_index.h"
#include "backends/linux/sha256.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// Parent folders are made first because ofstream does not create them. The stream is a temporary,
// so the text is flushed and the file closed when the statement ends, and a following
// PublishContent sees it complete. An existing file is overwritten, which the tests use to change
// a source.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A file that cannot be opened reads as empty text, so a missing output shows up as a failed
// comparison or a parse error.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A source with one list and one package of one text entry.
void WriteSource(const fs::path& src, const std::string& note) {
  Write(src / "content/OrvantaSelu/banner.php", "a.png;b.jpg");
  // The manifest names note.txt relative to its own folder, so the package can only be packed
  // while the file written next is there.
  Write(src / "packages/VirtualTour/Tiny/manifest.json",
        R"({"entries": [{"name": "Note", "kind": "text", "file": "note.txt"}]})");
  Write(src / "packages/VirtualTour/Tiny/note.txt", note);
}

TEST(Publish, WritesEveryPlatformSuffixAndAnIndexThatMatchesTheFiles) {
  test::TempFolder dir;
  WriteSource(dir.Path() / "src", "first");
  const fs::path out = dir.Path() / "site";
  PublishReport report = PublishContent(dir / "src", out.string());
  // The message after << is evaluated only when the assertion fails, so front() is reached only
  // with at least one problem in the list.
  ASSERT_TRUE(report.problems.empty()) << report.problems.front();
  EXPECT_EQ(report.packages, 1);
  EXPECT_EQ(Read(out / "OrvantaSelu/banner.php"), "a.png;b.jpg");

  std::string error;
  auto index = ParsePackageIndex(Read(out / "OrvantaSelu/VirtualTour/index.json"), &error);
  ASSERT_TRUE(index) << error;
  // One package times three platform suffixes gives three entries. Together with the name checks
  // below, this rules out extra entries such as the index listing itself.
  ASSERT_EQ(index->size(), 3u);
  for (const char* name : {"Tiny.pc", "Tiny.andro", "Tiny.ios"}) {
    // The digest is taken from the published file itself, so the index is compared with what lies
    // in the folder and not with what the publisher reported.
    auto digest = DigestFile((out / "OrvantaSelu/VirtualTour" / name).string());
    ASSERT_TRUE(digest) << name;
    ASSERT_TRUE(index->contains(name)) << name;
    EXPECT_EQ(index->at(name).size, digest->size) << name;
    EXPECT_EQ(index->at(name).sha256, digest->sha256) << name;
  }
  // Nothing is left beside the result.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

TEST(Publish, ABrokenPackageLeavesTheEarlierPublicationWhole) {
  test::TempFolder dir;
  WriteSource(dir.Path() / "src", "first");
  const fs::path out = dir.Path() / "site";
  ASSERT_TRUE(PublishContent(dir / "src", out.string()).problems.empty());
  const std::string published = Read(out / "OrvantaSelu/VirtualTour/index.json");

  // The content file changes in the same run that breaks the package. If content were put in place
  // before the packages were packed, banner.php would already read "changed" when the failure
  // came.
  Write(dir.Path() / "src/content/OrvantaSelu/banner.php", "changed");
  fs::remove(dir.Path() / "src/packages/VirtualTour/Tiny/note.txt");
  PublishReport report = PublishContent(dir / "src", out.string());
  ASSERT_FALSE(report.problems.empty());
  EXPECT_NE(report.problems.front().find("note.txt"), std::string::npos) << report.problems.front();
  EXPECT_EQ(Read(out / "OrvantaSelu/VirtualTour/index.json"), published);
  EXPECT_EQ(Read(out / "OrvantaSelu/banner.php"), "a.png;b.jpg");
  // The two entries are src and site. A working folder left behind by the failed run would make it
  // three.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

TEST(Publish, APackageRepackedIntoTheServedFolderIsIndexedAnewBesideTheOthers) {
  test::TempFolder dir;
  WriteSource(dir.Path() / "src", "first");
  Write(dir.Path() / "src/packages/VirtualTour/Other/manifest.json",
        R"({"entries": [{"name": "Note", "kind": "text", "file": "note.txt"}]})");
  Write(dir.Path() / "src/packages/VirtualTour/Other/note.txt", "other");
  const fs::path out = dir.Path() / "site", served = out / "OrvantaSelu/VirtualTour";
  ASSERT_TRUE(PublishContent(dir / "src", out.string()).problems.empty());
  std::string error;
  // The parsed index is kept as a value, so the old digests are still at hand after index.json has
  // been rewritten.
  const PackageIndex before = *ParsePackageIndex(Read(served / "index.json"), &error);

  Write(dir.Path() / "src/packages/VirtualTour/Tiny/note.txt", "changed, and longer");
  PackageIndex written;
  // The output argument is a path without a suffix: "Tiny" becomes Tiny.pc, Tiny.andro and
  // Tiny.ios in the served folder. The entries for these three land in written, which is then
  // merged into the existing index.
  PackageReport report = PackForPlatforms((dir.Path() / "src/packages/VirtualTour/Tiny").string(),
                                          (served / "Tiny").string(), {}, written);
  ASSERT_TRUE(report.problems.empty()) << report.problems.front();
  ASSERT_EQ(written.size(), 3u);
  ASSERT_EQ(RecordInPackageIndex(served.string(), written), "");

  auto index = ParsePackageIndex(Read(served / "index.json"), &error);
  ASSERT_TRUE(index) << error;
  for (const char* name : {"Tiny.pc", "Tiny.andro", "Tiny.ios", "Other.pc", "Other.ios"}) {
    auto digest = DigestFile((served / name).string());
    ASSERT_TRUE(digest && index->contains(name)) << name;
    EXPECT_EQ(index->at(name).sha256, digest->sha256) << name;
    EXPECT_EQ(index->at(name).size, digest->size) << name;
  }
  // The new note must give a new digest. This shows that the entry was replaced, while the Other
  // entries checked above still match their untouched files.
  EXPECT_NE(index->at("Tiny.pc").sha256, before.at("Tiny.pc").sha256);
  // Two packages times three suffixes. A merge that wrote only the repacked entries would leave
  // three.
  EXPECT_EQ(index->size(), 6u);

  // This is valid JSON, but "files" is a number where an object is needed. Recording has to report
  // the unreadable index by name.
  Write(served / "index.json", "{\"files\": 3}");
  EXPECT_NE(RecordInPackageIndex(served.string(), written).find("index.json: "), std::string::npos);
}

TEST(PackageIndex, OnlyWellFormedEntriesAreAccepted) {
  // A SHA-256 digest is 32 bytes, hence 64 hex digits.
  const std::string hash(64, 'a');
  struct Case {
    std::string text;
    bool good;
  };
  // The rejected rows each spoil one thing: a negative size, a malformed digest, no size, an array
  // in place of the object, and text that is not JSON. An empty "files" object is accepted as an
  // index without entries.
  const Case cases[] = {
      {R"({"files": {"A.pc": {"size": 3, "sha256": ")" + hash + R"("}}})", true},
      {R"({"files": {}})", true},
      {R"({"files": {"A.pc": {"size": -3, "sha256": ")" + hash + R"("}}})", false},
      {R"({"files": {"A.pc": {"size": 3, "sha256": "ABC"}}})", false},
      {R"({"files": {"A.pc": {"sha256": ")" + hash + R"("}}})", false},
      {R"({"files": [1]})", false},
      {"not json", false},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(ParsePackageIndex(c.text, &error).has_value(), c.good) << c.text << ": " << error;
  }
}

// The last path segment is the name and is replaced by index.json to get the index address.
// Without such a segment, as with a bare host or a trailing slash, there is no result, and an
// address with a query gets none either.
TEST(PackageIndex, LivesInTheFolderOfTheFile) {
  auto found = IndexFor("https://cdn.example/OrvantaSelu/VirtualTour/TowerC.andro");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->indexUrl, "https://cdn.example/OrvantaSelu/VirtualTour/index.json");
  EXPECT_EQ(found->name, "TowerC.andro");
  EXPECT_FALSE(IndexFor("http://cdn.example"));
  EXPECT_FALSE(IndexFor("http://cdn.example/folder/"));
  EXPECT_FALSE(IndexFor("http://cdn.example/a.pc?x=1"));
  // The name is percent-decoded, so "%20" becomes a space and the result equals the key under
  // which the index lists the file.
  EXPECT_EQ(IndexFor("http://cdn.example/PDF/Brochure%201.pdf")->name, "Brochure 1.pdf");
}

TEST(Publish, TheBrochureFolderIsIndexedToo) {
  test::TempFolder dir;
  WriteSource(dir.Path() / "src", "first");
  Write(dir.Path() / "src/content/OrvantaSelu/PDF/Brochure 1.pdf", "%PDF-1.4");
  const fs::path out = dir.Path() / "site";
  PublishReport report = PublishContent(dir / "src", out.string());
  ASSERT_TRUE(report.problems.empty()) << report.problems.front();
  std::string error;
  auto index = ParsePackageIndex(Read(out / "OrvantaSelu/PDF/index.json"), &error);
  ASSERT_TRUE(index) << error;
  ASSERT_TRUE(index->contains("Brochure 1.pdf"));
  EXPECT_EQ(index->at("Brochure 1.pdf").sha256, DigestFile((out / "OrvantaSelu/PDF/Brochure 1.pdf").string())->sha256);
}

// A link in the source that leads outside it is refused by name, and nothing is written anywhere.
TEST(Publish, ALinkOutOfTheSourceIsRefusedByPublisherAndPacker) {
  test::TempFolder dir;
  // The parent folder z does not exist yet, so whatever the publisher creates around out can be
  // seen separately from the source.
  const fs::path src = dir.Path() / "x/y/src", out = dir.Path() / "x/y/z/out";
  Write(dir.Path() / "x/y/secret.txt", "secret");
  struct Case {
    const char* name;
    fs::path link;
    fs::path target;
  };
  // Relative targets resolve from the folder that holds the link. From x/y/src/content/OrvantaSelu
  // three steps up reach x/y, and from the package folder, one level deeper, it takes four. The
  // last case links a whole folder by an absolute path.
  const Case cases[] = {
      {"content file", src / "content/OrvantaSelu/l.txt", "../../../secret.txt"},
      {"package file", src / "packages/VirtualTour/Tiny/l.txt", "../../../../secret.txt"},
      {"package folder", src / "packages/VirtualTour/Away", dir.Path() / "x"},
  };
  for (const Case& c : cases) {
    // Starting from a fresh source drops the link of the previous case, so each refusal can only
    // come from its own link. On the first pass there is nothing to remove, which remove_all does
    // not treat as an error.
    fs::remove_all(dir.Path() / "x/y/src");
    WriteSource(src, "first");
    fs::create_symlink(c.target, c.link);
    PublishReport report = PublishContent(src.string(), out.string());
    ASSERT_FALSE(report.problems.empty()) << c.name;
    EXPECT_NE(report.problems.front().find(c.link.filename().string()), std::string::npos) << report.problems.front();
    EXPECT_FALSE(fs::exists(out)) << c.name;
    // is_empty throws for a path that does not exist, so this also expects z to have been created
    // before the refusal.
    EXPECT_TRUE(fs::is_empty(dir.Path() / "x/y/z")) << c.name;
    // The three entries are secret.txt, src and z.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path() / "x/y"), fs::directory_iterator()), 3) << c.name;
  }
  const fs::path packed = dir.Path() / "Tiny.pc";
  // The source of the last case is still in place, and its Tiny folder has no link yet. The
  // manifest does not mention l.txt, so the packer must refuse the link merely for lying in the
  // package folder.
  fs::create_symlink("../../../../secret.txt", src / "packages/VirtualTour/Tiny/l.txt");
  PackageReport packing = PackFolder((src / "packages/VirtualTour/Tiny").string(), packed.string());
  ASSERT_EQ(packing.problems.size(), 1u);
  // rfind with position 0 can only match at the start, so a result of 0 means the message begins
  // with this text.
  EXPECT_EQ(packing.problems.front().rfind("l.txt: a link to a file outside", 0), 0u) << packing.problems.front();
  EXPECT_FALSE(fs::exists(packed));
}

}  // namespace
}  // namespace orv

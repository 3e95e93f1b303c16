/*
 * Exercises LinuxFileSystem on real files in a temporary folder that each test gets afresh.
 * Results are checked through the class itself and, independently, through std::filesystem, often
 * by counting the entries left in the folder. Besides plain reads, writes, renames and deletes,
 * the tests cover a write that runs out of room, changes confined to given folders, and the
 * clean-up of partial files. Two tests change process-wide settings, the file size limit and the
 * umask, and put them back before checking results.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "backends/linux/linux_file_system.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// Counts files, folders and links directly in the folder without descending, so a forgotten
// temporary file shows up whatever its name.
int EntriesIn(const fs::path& folder) {
  int n = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(folder)) ++n;
  return n;
}

class FileSystemTest : public testing::Test {
 protected:
  test::TempFolder dir;
  LinuxFileSystem files;
};

TEST_F(FileSystemTest, WritesReadBackExactlyAndReplaceWithoutLeftovers) {
  // Zero, line feed and carriage return are the bytes that string handling or newline translation
  // would damage.
  std::vector<uint8_t> binary = {0, 255, 10, 13, 0, 7};
  std::string path = dir / "a.bin";
  ASSERT_TRUE(files.WriteAllBytes(path, binary));
  EXPECT_EQ(files.Read(path), binary);

  ASSERT_TRUE(files.WriteText(path, "a much longer text than before"));
  // Writing a shorter text over a longer one shows that no tail of the old content survives.
  ASSERT_TRUE(files.WriteText(path, "short"));
  EXPECT_EQ(files.ReadText(path), "short");
  EXPECT_EQ(EntriesIn(dir.Path()), 1) << "no temporary file stays behind";
  // A file written under a temporary name with owner-only permissions, as mkstemp creates it,
  // would fail here unless its permissions were widened. The check needs a umask that lets others
  // read, such as 022.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::others_read, fs::perms::others_read);
}

TEST_F(FileSystemTest, ExistsAndDirectoryExistsTellFilesFromFolders) {
  ASSERT_TRUE(files.WriteText(dir / "file", "x"));
  ASSERT_TRUE(files.CreateDirectory(dir / "folder"));
  EXPECT_TRUE(files.Exists(dir / "file"));
  EXPECT_FALSE(files.Exists(dir / "folder"));
  EXPECT_FALSE(files.Exists(dir / "missing"));
  EXPECT_TRUE(files.DirectoryExists(dir / "folder"));
  EXPECT_FALSE(files.DirectoryExists(dir / "file"));
  EXPECT_EQ(files.Read(dir / "missing"), std::nullopt);
  EXPECT_EQ(files.ReadText(dir / "folder"), std::nullopt);
}

TEST_F(FileSystemTest, CreateDirectoryMakesParentsAndAcceptsAnExistingFolder) {
  std::string nested = dir / "DLC/deep/er";
  ASSERT_TRUE(files.CreateDirectory(nested));
  EXPECT_TRUE(files.DirectoryExists(nested));
  EXPECT_TRUE(files.CreateDirectory(nested));

  ASSERT_TRUE(files.WriteText(dir / "plain", "x"));
  // A plain file already has this name, so unlike the existing folder above it must be reported as
  // a failure.
  Status blocked = files.CreateDirectory(dir / "plain");
  EXPECT_FALSE(blocked);
  EXPECT_NE(blocked.Error().find("plain"), std::string::npos) << blocked.Error();
}

TEST_F(FileSystemTest, DeleteRemovesFilesOnlyAndSaysWhyNot) {
  ASSERT_TRUE(files.WriteText(dir / "f.pdf", "x"));
  ASSERT_TRUE(files.CreateDirectory(dir / "sub"));
  EXPECT_TRUE(files.Delete(dir / "f.pdf"));
  EXPECT_FALSE(files.Exists(dir / "f.pdf"));

  Status missing = files.Delete(dir / "f.pdf");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.Error().find("no such file"), std::string::npos);
  EXPECT_FALSE(files.Delete(dir / "sub"));
  EXPECT_TRUE(files.DirectoryExists(dir / "sub"));
}

TEST_F(FileSystemTest, WriteIntoAMissingFolderFailsAndCreatesNothing) {
  Status s = files.WriteText(dir / "nowhere/a.txt", "x");
  EXPECT_FALSE(s);
  EXPECT_NE(s.Error().find("nowhere"), std::string::npos) << s.Error();
  // The missing parent must not be created on the way, so the folder stays empty.
  EXPECT_EQ(EntriesIn(dir.Path()), 0);
}

TEST_F(FileSystemTest, RenameReplacesTheTarget) {
  ASSERT_TRUE(files.WriteText(dir / "new.part", "new"));
  ASSERT_TRUE(files.WriteText(dir / "pkg.pc", "old"));
  ASSERT_TRUE(files.Rename(dir / "new.part", dir / "pkg.pc"));
  EXPECT_EQ(files.ReadText(dir / "pkg.pc"), "new");
  EXPECT_FALSE(files.Exists(dir / "new.part"));
  // The first rename consumed the source, so a repeat has nothing to move and must fail.
  EXPECT_FALSE(files.Rename(dir / "new.part", dir / "pkg.pc"));
}

// A write that runs out of room must keep the previous file whole and leave no partial one.
TEST_F(FileSystemTest, AFailedWriteKeepsTheOldFileAndLeavesNoPartialFile) {
  std::string path = dir / "pkg.andro";
  ASSERT_TRUE(files.WriteText(path, "previous package"));

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Exceeding the file size limit raises SIGXFSZ, which by default ends the process. With the
  // signal ignored, the write fails with an error instead, and the code under test can handle it.
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it again afterwards. The 256 KiB
  // written below is four times the 64 KiB allowed, so the write fails partway.
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  Status s = files.WriteAllBytes(path, std::vector<uint8_t>(256 * 1024, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(s);
  EXPECT_EQ(files.ReadText(path), "previous package");
  // The one entry left is the old package; a second would be the unfinished new file.
  EXPECT_EQ(EntriesIn(dir.Path()), 1);
}

// Names that a server chose, or a file it wrote, must not reach outside the app's folders; the
// entry itself may be a link, which is then what changes.
TEST_F(FileSystemTest, ChangesOutsideTheAppFoldersAreRefused) {
  const fs::path data = dir / "data";
  fs::create_directories(data / "PdfFile");
  const fs::path victim = dir / "victim.txt";
  std::ofstream(victim) << "keep me";
  fs::create_directory_symlink(dir.Path(), data / "PdfFile" / "up");
  fs::create_symlink(victim, data / "PdfFile" / "link.pdf");
  LinuxFileSystem guarded(AppFolders({data.string()}));
  // All four paths name the same victim file: by climbing with "..", through the folder link,
  // directly, and by climbing from the data folder itself.
  for (std::string path : {data.string() + "/PdfFile/../../victim.txt", data.string() + "/PdfFile/up/victim.txt",
                           victim.string(), data.string() + "/../victim.txt"}) {
    EXPECT_FALSE(guarded.Delete(path)) << path;
    EXPECT_FALSE(guarded.WriteText(path, "changed")) << path;
    // The source of the rename is inside the allowed folder, so only the destination can be the
    // reason for refusal. The link must survive all four attempts, since it is deleted further
    // down.
    EXPECT_FALSE(guarded.Rename(data / "PdfFile" / "link.pdf", path)) << path;
  }
  EXPECT_FALSE(guarded.CreateDirectory(dir / "elsewhere"));
  EXPECT_TRUE(guarded.CreateDirectory(data / "DLC/"));
  EXPECT_TRUE(guarded.WriteText(data / "PdfFile" / "orvantapdflist.txt", "a.pdf"));
  // Deleting the link is allowed because the entry lies inside the folder, and it must remove the
  // link rather than the victim it points to.
  EXPECT_TRUE(guarded.Delete(data / "PdfFile" / "link.pdf"));
  EXPECT_TRUE(fs::exists(victim));
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
}

TEST_F(FileSystemTest, FilesFollowTheUmask) {
  // The umask belongs to the whole process, so it is restored before the assertion, which could
  // leave the test early. A file requested with 0666 under 027 ends up as 0640.
  mode_t saved = ::umask(027);
  Status written = files.WriteText(dir / "a.txt", "x");
  ::umask(saved);
  ASSERT_TRUE(written);
  EXPECT_EQ(fs::status(dir / "a.txt").permissions(), fs::perms(0640));
}

// Part files that an ended process left behind go, the complete files beside them stay.
TEST_F(FileSystemTest, RemoveLeftoversDeletesPartFilesOnly) {
  for (const char* name : {"Tower1.pc", "Tower1.pc.part-a1B2c3", "Tower2.pc.part-zzzzzz", "notes.part-1"})
    std::ofstream(dir / name) << "x";
  // Naming a package limits the removal of part files to its own: Tower1's goes and Tower2's
  // stays. The second call names none and takes Tower2's, which leaves the complete package and
  // "notes.part-1", which does not count as a part file.
  EXPECT_EQ(files.RemoveLeftovers(dir.Path(), dir / "Tower1.pc"), 1);
  EXPECT_TRUE(fs::exists(dir / "Tower2.pc.part-zzzzzz"));
  EXPECT_EQ(files.RemoveLeftovers(dir.Path()), 1);
  EXPECT_EQ(EntriesIn(dir.Path()), 2);
  EXPECT_TRUE(fs::exists(dir / "Tower1.pc"));
  EXPECT_TRUE(fs::exists(dir / "notes.part-1"));
}

// A resumable download's partial file and validator go with their package, and the others once a
// week old; a link under such a name goes itself, what it points to stays.
TEST_F(FileSystemTest, RemoveLeftoversDeletesPartialDownloadsOfThePackageAndThoseAWeekOld) {
  const fs::path outside = dir / "outside.txt";
  std::ofstream(outside) << "x";
  for (const char* name : {"Tower1.pc.partial", "Tower1.pc.partial-validator", "Tower2.pc.partial",
                           "Tower3.pc.partial", "Tower3.pc.partial-validator"})
    std::ofstream(dir / name) << "x";
  fs::create_symlink(outside, dir / "Tower4.pc.partial");
  // Eight days puts both Tower3 files past the one-week limit, while the others keep the time of
  // their creation a moment ago.
  const auto eightDaysAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 8);
  fs::last_write_time(dir / "Tower3.pc.partial", eightDaysAgo);
  fs::last_write_time(dir / "Tower3.pc.partial-validator", eightDaysAgo);

  EXPECT_EQ(files.RemoveLeftovers(dir.Path(), dir / "Tower1.pc"), 2);
  // The three are Tower3's two old files and the Tower4 link, which goes although it was only just
  // made. Left over are Tower2's fresh partial file and the link's target, the two entries counted
  // at the end.
  EXPECT_EQ(files.RemoveLeftovers(dir.Path()), 3);
  EXPECT_TRUE(fs::exists(dir / "Tower2.pc.partial")) << "fresh: a later try goes on from it";
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_EQ(EntriesIn(dir.Path()), 2);
}

}  // namespace
}  // namespace orv

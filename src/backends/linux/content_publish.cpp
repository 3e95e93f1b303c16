/*
 * Assembles a publication in a temporary sibling folder and renames it into place only when no
 * problem was recorded. PublishContent copies the content files, indexes the folders that need it,
 * then packs the packages kind by kind; the helpers add to one shared report and mostly carry on
 * after a problem, so a single run can name several. PackForPlatforms adds digests to an index its
 * caller owns and writes out afterwards. RecordInPackageIndex instead merges entries into an index
 * that already stands.
 */
#include "backends/linux/content_publish.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "backends/linux/inside_folder.h"
#include "backends/linux/package_index.h"
#include "backends/linux/package_writer.h"
#include "backends/linux/sha256.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// A fresh folder beside `out`, on the same file system so that the last rename cannot fail half way.
std::string MakeStaging(const fs::path& out, const std::string& tag) {
  // mkdtemp replaces the six X's in the string itself, so `pattern` holds the real name
  // afterwards, such as /srv/site.old-a1B2c3. An empty result means that no folder was made.
  std::string pattern = out.string() + "." + tag + "-XXXXXX";
  return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

// Copies the regular files below `from` to the same relative places below `to`; folders are made
// only for files, so empty ones do not appear in the result. Errors of a single file go to `e` and
// the walk continues, while `ec` belongs to the iterator and ends it.
void CopyContent(const fs::path& from, const fs::path& to, PublishReport& report) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::error_code e;
    if (!it->is_regular_file(e)) continue;
    // is_regular_file follows links, so a link to a file gets this far and its destination has to
    // be checked.
    if (!ResolvesInside(it->path(), from)) {
      report.problems.push_back(it->path().string() + ": a link to a file outside " + from.string());
      continue;
    }
    fs::path target = to / it->path().lexically_relative(from);
    fs::create_directories(target.parent_path(), e);
    if (!e) fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, e);
    if (e) report.problems.push_back(it->path().string() + ": " + e.message());
    else report.files++;
  }
  if (ec) report.problems.push_back(from.string() + ": " + ec.message());
}

bool WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  // Pushes the buffered text out while a failure can still be seen in the stream's state; an error
  // in the destructor would go unnoticed.
  out.flush();
  return bool(out);
}

// Records every file of `dir` in its index, so that the app can check what it downloads from there.
void IndexFolder(const fs::path& dir, PublishReport& report) {
  PackageIndex index;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    // Only files directly in the folder are listed. The index itself is left out, because it is
    // rewritten below and could not contain its own digest.
    if (!entry.is_regular_file() || entry.path().filename() == kPackageIndexFile) continue;
    auto digest = DigestFile(entry.path().string());
    if (!digest) {
      report.problems.push_back(entry.path().string() + ": cannot be read back");
      continue;
    }
    index[entry.path().filename().string()] = {digest->size, digest->sha256};
  }
  if (ec || !WriteText(dir / kPackageIndexFile, PackageIndexJson(index)))
    report.problems.push_back((dir / kPackageIndexFile).string() + ": cannot be written");
  else
    report.files++;
}

// Packs every package source of one kind into `dir` and writes the kind's index there, last.
void PublishKind(const fs::path& sources, const fs::path& dir, PublishReport& report) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    report.problems.push_back(dir.string() + ": " + ec.message());
    return;
  }
  PackageIndex index;
  std::map<std::string, fs::path> byName;  // sorted, so the output does not depend on the listing order
  for (const auto& entry : fs::directory_iterator(sources, ec)) {
    if (!entry.is_directory()) continue;
    if (ResolvesInside(entry.path(), sources))
      byName[entry.path().filename().string()] = entry.path();
    else
      report.problems.push_back(entry.path().string() + ": a link to a folder outside " + sources.string());
  }
  for (const auto& [name, source] : byName) {
    PackageReport packing = PackForPlatforms(source.string(), (dir / name).string(), {}, index);
    for (const std::string& p : packing.problems) report.problems.push_back(source.string() + ": " + p);
    // A source with problems counts as neither files nor package, and its entry in the report
    // later keeps the whole publication from replacing `out`.
    if (!packing.problems.empty()) continue;
    // One source gives one file per suffix, so with three suffixes two packages make six files,
    // and the index below makes a seventh.
    report.files += int(std::size(kPlatformSuffixes));
    report.packages++;
  }
  if (!WriteText(dir / kPackageIndexFile, PackageIndexJson(index)))
    report.problems.push_back((dir / kPackageIndexFile).string() + ": cannot be written");
  else
    report.files++;
}

// Puts the staging folder at `out`, moving an earlier publication aside first and removing it after.
std::string Replace(const fs::path& staging, const fs::path& out) {
  std::error_code ec;
  std::string old;
  if (fs::exists(out, ec)) {
    // The folder is created only to obtain an unused name and is removed again, so that the rename
    // finds that name free.
    old = MakeStaging(out, "old");
    if (old.empty()) return out.string() + ": cannot make a folder beside it";
    fs::remove(old, ec);
    fs::rename(out, old, ec);
    if (ec) return out.string() + ": cannot be moved aside: " + ec.message();
  }
  fs::rename(staging, out, ec);
  if (ec) {
    // Puts the earlier publication back. The separate error code keeps `ec` intact, which still
    // holds the reason for the message.
    std::error_code back;
    if (!old.empty()) fs::rename(old, out, back);
    return out.string() + ": " + ec.message();
  }
  // The new publication already stands at this point, so a failed removal is not reported; it only
  // leaves the old folder behind.
  if (!old.empty()) fs::remove_all(old, ec);
  return {};
}

}  // namespace

PackageReport PackForPlatforms(const std::string& source, const std::string& base, const PackageIdentity& identity,
                               PackageIndex& written, const std::string& onlySuffix) {
  // With base "x/Tour" and no onlySuffix, x/Tour.pc is packed here and the loop below copies it to
  // x/Tour.andro and x/Tour.ios. With onlySuffix ".ios", x/Tour.ios is the only file.
  const fs::path packed = base + (onlySuffix.empty() ? kPlatformSuffixes[0] : onlySuffix);
  PackageReport report = PackFolder(source, packed.string(), identity);
  if (!report.problems.empty()) return report;
  // The digest is taken from the file as it reads back from disk, so the index describes the
  // stored bytes.
  auto digest = DigestFile(packed.string());
  if (!digest) {
    report.problems.push_back(packed.string() + ": cannot be read back");
    return report;
  }
  written[packed.filename().string()] = {digest->size, digest->sha256};
  if (!onlySuffix.empty()) return report;
  for (const char* suffix : kPlatformSuffixes) {
    const fs::path file = base + suffix;
    if (file == packed) continue;
    std::error_code ec;
    fs::copy_file(packed, file, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      report.problems.push_back(file.string() + ": " + ec.message());
      continue;
    }
    // A copy has the same bytes, so the digest of the packed file holds for it too.
    written[file.filename().string()] = {digest->size, digest->sha256};
  }
  return report;
}

std::string RecordInPackageIndex(const std::string& dir, const PackageIndex& entries) {
  const fs::path file = fs::path(dir) / kPackageIndexFile;
  PackageIndex index;
  std::error_code ec;
  if (fs::exists(file, ec)) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto earlier = ParsePackageIndex(text, &error);
    // An existing index that does not parse stops the merge with the file untouched; going on with
    // an empty one would drop the entries of the other packages.
    if (!earlier) return file.string() + ": " + error;
    index = std::move(*earlier);
  }
  // An entry of the same name is overwritten, so a repacked file gets its new size and digest.
  for (const auto& [name, entry] : entries) index[name] = entry;
  // Renamed into place, so that a server never hands out half an index.
  const fs::path fresh = file.string() + ".new";
  if (!WriteText(fresh, PackageIndexJson(index))) return fresh.string() + ": cannot be written";
  fs::rename(fresh, file, ec);
  if (ec) {
    fs::remove(fresh, ec);
    return file.string() + ": cannot be written";
  }
  return {};
}

PublishReport PublishContent(const std::string& source, const std::string& out) {
  PublishReport report;
  std::error_code ec;
  const fs::path src(source), content = src / "content", packages = src / "packages";
  if (!fs::is_directory(content, ec) && !fs::is_directory(packages, ec)) {
    report.problems.push_back(source + ": neither content/ nor packages/ in it");
    return report;
  }
  fs::path target = fs::absolute(out, ec);
  if (!target.has_filename()) target = target.parent_path();  // "out/" names the folder "out"
  // The staging folder needs its parent to exist. A failure here is not reported by itself; it
  // shows as the failed MakeStaging that follows.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::string staging = MakeStaging(target, "publishing");
  if (staging.empty()) {
    report.problems.push_back(out + ": cannot make a folder beside it");
    return report;
  }
  // mkdtemp gives the folder to its owner alone. The same folder becomes the published one by
  // rename, so a server running as another user must be able to enter and read it.
  fs::permissions(staging, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec, ec);
  if (fs::is_directory(content, ec)) CopyContent(content, staging, report);
  // Works on the copies in staging, not on the source, so the digests belong to the files that get
  // published.
  for (const char* folder : kIndexedContentFolders)
    if (fs::is_directory(fs::path(staging) / folder, ec)) IndexFolder(fs::path(staging) / folder, report);
  if (fs::is_directory(packages, ec)) {
    std::map<std::string, fs::path> kinds;
    for (const auto& entry : fs::directory_iterator(packages, ec)) {
      if (!entry.is_directory()) continue;
      if (ResolvesInside(entry.path(), packages))
        kinds[entry.path().filename().string()] = entry.path();
      else
        report.problems.push_back(entry.path().string() + ": a link to a folder outside " + packages.string());
    }
    for (const auto& [kind, dir] : kinds) PublishKind(dir, fs::path(staging) / "OrvantaSelu" / kind, report);
  }
  // A single problem, even in one package, leaves the earlier publication where it is.
  if (report.problems.empty()) {
    if (std::string why = Replace(staging, target); !why.empty()) report.problems.push_back(why);
  }
  // After a successful Replace the staging name no longer exists and the report is empty, so this
  // clears up only after a problem, a failed rename included.
  if (!report.problems.empty()) fs::remove_all(staging, ec);
  return report;
}

}  // namespace orv

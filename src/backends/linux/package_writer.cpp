/*
 * Builds a zip archive from a folder and tests it by loading it back. PackFolder checks the
 * manifest and the files on disk, reads them into memory, has WritePackage put them in a part file
 * beside the target, and renames that into place once CheckPackage finds no problems. CheckPackage
 * loads in a runtime of its own, where log lines from failed takes become the report's problems.
 * PackFolder gathers the folder's mistakes and stops before writing when there are any.
 */
#include "backends/linux/package_writer.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "backends/linux/inside_folder.h"
#include "engine/core/runtime.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

bool AlreadyCompressed(const std::string& path) {
  FileForm form = FormOfFile(path);
  return form == FileForm::Png || form == FileForm::Jpeg || form == FileForm::Glb;
}

std::string WithoutPrefix(const std::string& line, const std::string& prefix) {
  return line.starts_with(prefix) ? line.substr(prefix.size()) : line;
}

bool Take(ZipPackage& package, const ManifestEntry& e) {
  switch (e.kind) {
    case PackageEntryKind::Template:
      return bool(package.TakeTemplate(e.name));
    case PackageEntryKind::Texture:
      return package.TakeTexture(e.name) != nullptr;
    case PackageEntryKind::Material:
      return package.TakeMaterial(e.name) != nullptr;
    case PackageEntryKind::Text:
      return package.TakeText(e.name).has_value();
    case PackageEntryKind::Animator:
      return package.TakeAnimator(e.name) != nullptr;
  }
  return false;
}

// Uncompressed sizes of the archive's files, by name.
std::map<std::string, uint64_t> FileSizes(const std::string& path) {
  std::map<std::string, uint64_t> sizes;
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!archive) return sizes;
  zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    // libzip fills a field only when its bit in valid is set, so name and size are tested before
    // use.
    if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_NAME) &&
        (st.valid & ZIP_STAT_SIZE))
      sizes[st.name] = st.size;
  }
  zip_discard(archive);
  return sizes;
}

// A name an unpacking tool would write outside the folder it unpacks into.
bool LeavesPackage(const std::string& name) {
  // Compared part by part: "a/../b" is caught even though it would land inside, while "a..b" is an
  // ordinary name.
  return name.starts_with('/') || name.starts_with('\\') || fs::path(name).is_absolute() ||
         std::ranges::any_of(fs::path(name), [](const fs::path& part) { return part == ".."; });
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

std::string WritePackage(const std::string& out, const std::vector<PackageFile>& files) {
  int code = 0;
  zip_t* archive = zip_open(out.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, code);
    std::string why = out + ": " + zip_error_strerror(&ze);
    zip_error_fini(&ze);
    return why;
  }
  auto fail = [&](const std::string& why) {
    // The message is built before zip_discard, because zip_strerror's text belongs to the archive
    // that the discard frees.
    std::string message = out + ": " + why + ": " + zip_strerror(archive);
    zip_discard(archive);
    return message;
  };
  for (const PackageFile& f : files) {
    // The buffers stay with the caller until zip_close has written them.
    zip_source_t* source = zip_source_buffer(archive, f.bytes.data(), f.bytes.size(), 0);
    if (!source) return fail(f.path);
    zip_int64_t index = zip_file_add(archive, f.path.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      // A successful zip_file_add takes over the source; after a failure it is still ours to free.
      zip_source_free(source);
      return fail(f.path);
    }
    if (zip_set_file_compression(archive, zip_uint64_t(index),
                                 AlreadyCompressed(f.path) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0)
      return fail(f.path);
  }
  // Compression and writing happen here, reading the caller's buffers; a failed close leaves the
  // archive open, which fail still needs for its message and then discards.
  if (zip_close(archive) != 0) return fail("cannot write the archive");
  return {};
}

PackageReport CheckPackage(const std::string& path, const PackageLimits& limits) {
  return CheckPackage(path, {ContentOfPath(path), PackageNameOfPath(path)}, limits);
}

PackageReport CheckPackage(const std::string& path, const PackageIdentity& identity, const PackageLimits& limits) {
  PackageReport report;

  // A runtime of its own: templates need a scene, and failures arrive as log lines.
  Runtime runtime;
  runtime.SetScene(std::make_unique<Scene>("package-check"));
  ZipPackageLoader loader(limits);
  std::string error;
  auto package = loader.OpenZip(path, &error);
  std::string prefix = path + ": ";
  if (!package) {
    report.problems.push_back(WithoutPrefix(error, prefix));
    return report;
  }
  auto sizes = FileSizes(path);
  for (const auto& [name, size] : sizes)
    if (LeavesPackage(name)) report.problems.push_back(name + ": a file name that is absolute or contains \"..\"");
  for (const ManifestEntry& e : package->Entries()) {
    // Marks where this entry's lines begin, so that a failed take reports just what it logged
    // itself; one that logged nothing gets a general problem instead.
    size_t logged = runtime.Log().Lines().size();
    if (!Take(*package, e)) {
      const auto& lines = runtime.Log().Lines();
      for (size_t i = logged; i < lines.size(); ++i)
        report.problems.push_back(WithoutPrefix(lines[i], "Loader: " + prefix));
      if (lines.size() == logged) report.problems.push_back(e.name + ": cannot be taken");
    }
    KindTotal& total = report.kinds[e.kind];
    total.entries++;
    // Counted for failed entries too; two entries of one kind sharing a file of 100 bytes add 200,
    // and a file absent from the archive adds 0.
    total.bytes += sizes[e.file];
  }
  if (!identity.name.empty()) {
    // Takes templates and texts again, so it has to run before Close.
    NamesReport names = CheckEntryNames(*package, identity.content, identity.name);
    report.problems.insert(report.problems.end(), names.problems.begin(), names.problems.end());
    report.notes = std::move(names.notes);
  }
  package->Close();
  std::error_code ec;
  report.packageBytes = fs::file_size(path, ec);
  return report;
}

PackageReport PackFolder(const std::string& folder, const std::string& out, const PackageIdentity& identity,
                         const PackageLimits& limits) {
  PackageReport report;

  std::error_code ec;
  fs::path manifestPath = fs::path(folder) / kManifestFile;
  if (!fs::is_regular_file(manifestPath, ec)) {
    report.problems.push_back(folder + ": no " + std::string(kManifestFile));
    return report;
  }
  // The folder's own mistakes are named as the author sees them, before the archive exists.
  std::string why;
  auto entries = ParseManifest(ReadWhole(manifestPath), &why);
  if (!entries) {
    report.problems.push_back(why);
    return report;
  }
  for (const ManifestEntry& e : *entries)
    for (const std::string& file : {e.file, e.clips})
      if (!file.empty() && !fs::is_regular_file(fs::path(folder) / file, ec))
        report.problems.push_back(e.name + ": no file \"" + file + "\" in " + folder);
  if (!report.problems.empty()) return report;
  std::vector<PackageFile> files;
  fs::path outPath = fs::absolute(out, ec);
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Separate from ec, so a file that cannot be examined does not end the walk; only a failure of
    // the walk itself does, and that is reported after the loop.
    std::error_code skip;
    // An archive from an earlier run may lie inside the folder, and must not be packed into its
    // successor.
    if (!it->is_regular_file(skip) || fs::equivalent(it->path(), outPath, skip)) continue;
    std::string name = it->path().lexically_relative(folder).generic_string();
    if (!ResolvesInside(it->path(), folder)) {
      report.problems.push_back(name + ": a link to a file outside " + folder);
      continue;
    }
    // Tested before ReadWhole, so a file found to be oversized is not loaded.
    if (it->file_size(skip) > limits.maxFileBytes) {
      report.problems.push_back(name + ": larger than " + std::to_string(limits.maxFileBytes) + " bytes");
      continue;
    }
    files.push_back({name, ReadWhole(it->path())});
  }
  if (ec) report.problems.push_back(folder + ": " + ec.message());
  if (!report.problems.empty()) return report;

  std::string part = out + ".part";
  if (std::string why = WritePackage(part, files); !why.empty()) {
    report.problems.push_back(why);
    return report;
  }
  // The identity is passed on as given: taken from the path, N.pc.part would yield the name N.pc.
  report = CheckPackage(part, identity, limits);
  // ec is still clear at this point, since an earlier walk error has returned, so afterwards it
  // can only come from the rename.
  if (report.problems.empty()) fs::rename(part, out, ec);
  if (ec) report.problems.push_back(out + ": " + ec.message());
  // Deletes a part file that failed its check or rename; after a successful rename nothing is
  // left, which remove does not treat as an error.
  fs::remove(part, ec);
  return report;
}

}  // namespace orv

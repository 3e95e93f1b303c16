// Writing content packages (the format of package_format.h) and checking them the way the app
// reads them: PackFolder builds a package from a folder holding manifest.json, CheckPackage opens a
// package with the loader and takes every entry. Files that are already compressed (PNG, JPEG,
// GLB) are stored, the others deflated.
//
// Does not: load packages for the app (package_zip.h), sign them, or upload them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "backends/linux/package_names_check.h"
#include "backends/linux/package_zip.h"

namespace orv {

struct PackageFile {
  std::string path;  // inside the archive, "/" separated
  std::string bytes;
};

// Writes the files into a zip archive at `out`, replacing it. Returns the error, empty on success.
std::string WritePackage(const std::string& out, const std::vector<PackageFile>& files);

struct KindTotal {
  int entries = 0;
  uint64_t bytes = 0;  // the entries' files, uncompressed
};

struct PackageReport {
  std::map<PackageEntryKind, KindTotal> kinds;
  uint64_t packageBytes = 0;          // the archive file
  std::vector<std::string> problems;  // "<entry>: <reason>" or about the whole package; empty when good
  std::vector<std::string> notes;     // entries the package managers never look up
};

// What a package holds and its name N, for the check of the entry names the package managers look
// up; with no name the names are not checked.
struct PackageIdentity {
  PackageContent content = PackageContent::Unknown;  // told from the entries when unknown
  std::string name;
};

// Opens the package and takes every entry, in a scene of its own. The first form also checks the
// entry names, for the package's own folder (VirtualTour/ or InteractiveObject/) and file name.
PackageReport CheckPackage(const std::string& path, const PackageLimits& limits = {});
PackageReport CheckPackage(const std::string& path, const PackageIdentity& identity, const PackageLimits& limits = {});

// Packs every file below `folder` into `out` and checks the result as CheckPackage does with
// `identity`; `out` is written only when there are no problems.
PackageReport PackFolder(const std::string& folder, const std::string& out, const PackageIdentity& identity = {},
                         const PackageLimits& limits = {});

}  // namespace orv

// Publishing: turns a content source folder into the folder a static web server serves as the
// content server's address space.
//
// The source holds content/ (lists, link pages, banners, brochures: copied as they are) and
// packages/KIND/NAME/ with a manifest.json each (KIND is VirtualTour or InteractiveObject). The
// result holds content/'s files, every package packed and checked as OrvantaSelu/KIND/NAME with
// each platform suffix (".pc", ".andro", ".ios"), and OrvantaSelu/KIND/index.json with every
// package file's size and SHA-256; the folders of content/ whose files the app downloads and
// checks (kIndexedContentFolders) get an index.json of their files too. A link in the source that
// leads outside it is refused, named.
//
// The result is assembled beside `out` and renamed onto it last, so a folder at `out` is always a
// complete publication; an earlier one there is replaced whole.
//
// PackForPlatforms and RecordInPackageIndex are the same steps for one package, as orvanta-pack
// uses them to put a changed package into a folder that is already served.
//
// Does not: upload or sign anything.
#pragma once

#include <string>
#include <vector>

#include "backends/linux/package_index.h"
#include "backends/linux/package_writer.h"

namespace orv {

inline constexpr const char* kPlatformSuffixes[] = {".pc", ".andro", ".ios"};
// Content folders whose files the app downloads to the device, beside the packages' own.
inline constexpr const char* kIndexedContentFolders[] = {"OrvantaSelu/PDF", "OrvantaSelu/SitePlan"};

// Packs the package source folder once as `base` + ".pc" (or `base` + `onlySuffix`) and copies the
// same bytes to the other platforms' names; each file written goes into `written` by file name with
// its size and SHA-256. Nothing is written when packing finds problems.
PackageReport PackForPlatforms(const std::string& source, const std::string& base, const PackageIdentity& identity,
                               PackageIndex& written, const std::string& onlySuffix = {});

// Puts `entries` into `dir`'s index, keeping its other entries (a new index when there is none),
// and renames it into place. Returns the problem naming the index file, empty on success.
std::string RecordInPackageIndex(const std::string& dir, const PackageIndex& entries);

struct PublishReport {
  int packages = 0;                   // package sources packed
  int files = 0;                      // files in the result
  std::vector<std::string> problems;  // each naming its file; empty when `out` was written
};

PublishReport PublishContent(const std::string& source, const std::string& out);

}  // namespace orv

// Checks an open package against the entry names the package managers look up
// (platform/package_entry_names.h): every required entry present and of its kind, the entries
// that belong to each other (room textures for every room group, textures for every day/night
// material) present, and entries the app never looks up named as such, since a misspelt name
// otherwise only shows as a failed load in the app.
#pragma once

#include <string>
#include <vector>

#include "backends/linux/package_zip.h"

namespace orv {

enum class PackageContent { Unknown, Tour, ShowUnit };

// By the folder the package lies in: ".../VirtualTour/N.pc" or ".../InteractiveObject/N.pc".
PackageContent ContentOfPath(const std::string& path);
// The package name N: the file name without its platform suffix.
std::string PackageNameOfPath(const std::string& path);

struct NamesReport {
  std::vector<std::string> problems;  // "<entry>: <reason>"
  std::vector<std::string> notes;     // entries no manager looks up
};

// An Unknown content is told from the entries (a move-room template makes a tour package, a
// model named N a show-unit package); with neither, only a note says the names went unchecked.
NamesReport CheckEntryNames(ZipPackage& package, PackageContent content, const std::string& n);

}  // namespace orv

// The index a content folder publishes beside the packages of one kind
// (OrvantaSelu/VirtualTour/index.json): each file's size and SHA-256, so that a download can be
// checked against what was published before it is put in place.
//
//   {"files": {"TowerCPenthouse.pc": {"size": 61234, "sha256": "9f86d0..."}, ...}}
//
// Does not: sign anything; it guards against damaged and partial copies and resumes gone wrong,
// not against whoever can change the index itself.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

inline constexpr const char* kPackageIndexFile = "index.json";
inline constexpr size_t kMaxPackageIndexBytes = 1 << 20;

struct IndexEntry {
  uint64_t size = 0;
  std::string sha256;  // 64 lower-case hexadecimal digits
};

using PackageIndex = std::map<std::string, IndexEntry, std::less<>>;

std::string PackageIndexJson(const PackageIndex& index);

// None with the reason in `error` for anything but a well-formed index within kMaxPackageIndexBytes.
std::optional<PackageIndex> ParsePackageIndex(std::string_view text, std::string* error);

// The index's address for a file's address: the same folder, kPackageIndexFile; and the file's
// name in it, percent-decoded. None when the address has no folder part or a malformed escape.
struct IndexedName {
  std::string indexUrl;
  std::string name;
};
std::optional<IndexedName> IndexFor(std::string_view url);

}  // namespace orv

/*
 * Turns a map of file names to sizes and digests into JSON text and back, and works out where that
 * text lies for a given file address. Parsing is all or nothing: the first failing check sets the
 * reason and drops what was gathered. IndexFor gives the address to fetch and the key to find in
 * the parsed map.
 */
#include "backends/linux/package_index.h"

#include <nlohmann/json.hpp>

#include "backends/linux/bounded_json.h"
#include "platform/web_address.h"

namespace orv {
namespace {

bool IsSha256Hex(const std::string& s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

std::string PackageIndexJson(const PackageIndex& index) {
  nlohmann::json files = nlohmann::json::object();
  for (const auto& [name, entry] : index) files[name] = {{"size", entry.size}, {"sha256", entry.sha256}};
  return nlohmann::json{{"files", files}}.dump(2) + "\n";
}

std::optional<PackageIndex> ParsePackageIndex(std::string_view text, std::string* error) {
  if (text.size() > kMaxPackageIndexBytes) {
    *error = "larger than " + std::to_string(kMaxPackageIndexBytes) + " bytes";
    return std::nullopt;
  }
  auto json = ParseBoundedJson(text, error, 4);
  if (!json) return std::nullopt;
  if (!json->is_object() || !json->contains("files") || !(*json)["files"].is_object()) {
    *error = "no \"files\" object";
    return std::nullopt;
  }
  PackageIndex index;
  for (const auto& [name, entry] : (*json)["files"].items()) {
    // For an entry that is not an object both iterators equal entry.end(), so the test below stops
    // before reading through them; a negative or fractional size fails is_number_unsigned.
    const auto size = entry.is_object() ? entry.find("size") : entry.end();
    const auto sha = entry.is_object() ? entry.find("sha256") : entry.end();
    if (size == entry.end() || !size->is_number_unsigned() || sha == entry.end() || !sha->is_string() ||
        !IsSha256Hex(sha->get<std::string>())) {
      *error = "files/" + name + ": needs a \"size\" in bytes and a \"sha256\" of 64 hexadecimal digits";
      return std::nullopt;
    }
    index[name] = {size->get<uint64_t>(), sha->get<std::string>()};
  }
  return index;
}

std::optional<IndexedName> IndexFor(std::string_view url) {
  size_t query = url.find_first_of("?#");
  if (query != std::string_view::npos) return std::nullopt;
  size_t scheme = url.find("://");
  size_t slash = url.rfind('/');
  // With only a host after the scheme, the last slash is the second of "://", at scheme + 2, and
  // is refused; a trailing slash leaves no file name and is refused too.
  if (scheme == std::string_view::npos || slash == std::string_view::npos || slash < scheme + 3 ||
      slash + 1 == url.size())
    return std::nullopt;
  // The index is keyed by plain file names; the address carries the name as an encoded segment.
  auto name = DecodePercent(url.substr(slash + 1));
  if (!name) return std::nullopt;
  return IndexedName{std::string(url.substr(0, slash + 1)) + kPackageIndexFile, std::move(*name)};
}

}  // namespace orv

/*
 * Resolves both paths and compares them component by component, so /a/bc is not inside /a/b; a
 * path that cannot be resolved counts as outside.
 */
#include "backends/linux/inside_folder.h"

#include <algorithm>

namespace orv {

bool ResolvesInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  std::error_code ec, folderEc;
  const std::filesystem::path real = std::filesystem::canonical(path, ec);
  const std::filesystem::path base = std::filesystem::canonical(folder, folderEc);
  if (ec || folderEc) return false;
  return std::mismatch(base.begin(), base.end(), real.begin(), real.end()).first == base.end();
}

}  // namespace orv

/*
 * Decides whether a path lies inside a fixed set of folders, by comparing resolved absolute paths
 * as text. The constructor resolves the folders once; the checks resolve the path they are given
 * in the same way and hand it to Inside, so both sides have one form. Failures come back as a
 * Status with the reason, not as exceptions.
 */
#include "engine/services/app_folders.h"

#include <filesystem>

#include "platform/log.h"
#include "platform/web_address.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

std::string Resolved(const fs::path& path, std::error_code& ec) {
  fs::path absolute = fs::absolute(path, ec);
  if (ec) return {};
  // Resolves links in the part of the path that exists and only tidies the rest, so a folder not
  // yet created can be checked too. The path is made absolute first, as a relative one with no
  // existing part would stay relative.
  std::string resolved = fs::weakly_canonical(absolute, ec).string();
  while (resolved.size() > 1 && resolved.back() == '/') resolved.pop_back();
  return resolved;
}

}  // namespace

AppFolders::AppFolders(std::vector<std::string> folders) {
  for (auto& folder : folders) {
    std::error_code ec;
    std::string resolved = Resolved(folder, ec);
    if (!ec && !resolved.empty()) folders_.push_back(std::move(resolved));
  }
}

Status AppFolders::Check(const std::string& path) const {
  if (folders_.empty()) return {};
  fs::path p(path);
  std::string name = p.filename().string();
  // "a/", "a/." and "a/.." end in no name of their own and would stand for a folder, while the
  // check below looks only at the parent.
  if (name.empty() || name == "." || name == "..")
    return Status::Failure("refused '" + path + "': it names no file");
  std::error_code ec;
  // A bare file name has an empty parent, which means the working directory. Only the parent is
  // resolved, so an entry that is itself a link is judged by where the link lies.
  std::string parent = Resolved(p.parent_path().empty() ? fs::path(".") : p.parent_path(), ec);
  if (ec) return Status::Failure("refused '" + path + "': " + ec.message());
  if (Inside(parent)) return {};
  return Status::Failure("refused '" + path + "': it lies outside the app's folders");
}

Status AppFolders::CheckFolder(const std::string& folder) const {
  if (folders_.empty()) return {};
  std::error_code ec;
  std::string resolved = Resolved(folder, ec);
  if (ec) return Status::Failure("refused '" + folder + "': " + ec.message());
  if (Inside(resolved)) return {};
  return Status::Failure("refused '" + folder + "': it lies outside the app's folders");
}

Status AppFolders::CheckOpenable(const std::string& address) const {
  if (IsWebAddress(address)) return {};
  std::error_code ec;
  // The empty list is tested here because Check would then accept any path. A leading '-' is
  // refused since a program may read it as an option.
  if (folders_.empty() || address.empty() || address.front() == '-' || !fs::is_regular_file(address, ec))
    return Status::Failure("open: refused '" + Excerpt(address) + "': neither a web address nor a file of the app");
  if (Status inside = Check(address); !inside) return Status::Failure("open: " + inside.Error());
  return {};
}

bool AppFolders::Inside(const std::string& resolved) const {
  // The '/' after the prefix keeps "/data/app2" from matching "/data/app". Equality is tested
  // first, so the index is read only when the text goes on past the folder.
  for (const std::string& folder : folders_)
    if (resolved == folder || (resolved.starts_with(folder) && resolved[folder.size()] == '/')) return true;
  return false;
}

}  // namespace orv

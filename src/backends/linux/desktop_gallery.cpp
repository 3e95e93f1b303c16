/*
 * Finds the user's pictures folder and copies images into an album below it, keeping the reason
 * when a copy fails.
 */
#include "backends/linux/desktop_gallery.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace orv {

namespace fs = std::filesystem;

std::string UserPicturesFolder() {
  if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) return xdg;
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/Pictures";
  return {};
}

GalleryAnswer DesktopGallery::AddImageToGallery(const std::string& path) {
  fs::path source(path);
  if (pictures_.empty()) {
    lastError_ = "no pictures folder";
    return GalleryAnswer::Denied;
  }
  std::error_code error;
  if (!fs::is_regular_file(source, error)) {
    lastError_ = path + " is not a file";
    return GalleryAnswer::Denied;
  }
  // "/data/Shots/a.png" goes to "Shots/a.png" below the pictures folder.
  fs::path album = fs::path(pictures_) / source.parent_path().filename();
  fs::create_directories(album, error);
  // Skipped when the album could not be made, so `error` still holds that first reason.
  if (!error) fs::copy_file(source, album / source.filename(), fs::copy_options::overwrite_existing, error);
  if (error) {
    lastError_ = album.string() + ": " + error.message();
    return GalleryAnswer::Denied;
  }
  // Cleared so that an earlier failure is not taken for this call's.
  lastError_.clear();
  return GalleryAnswer::Saved;
}

}  // namespace orv

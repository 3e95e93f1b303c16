// Where screenshots go on the desktop: the gallery copies a picture into the user's pictures
// folder, below a folder named like the album folder that holds it; the share sheet hands the
// file to the desktop's opener. Neither shows anything of its own.
#pragma once

#include <string>

#include "backends/linux/url_opener.h"
#include "platform/capture.h"

namespace orv {

// "$XDG_PICTURES_DIR", else "$HOME/Pictures"; empty when neither is known.
std::string UserPicturesFolder();

class DesktopGallery : public Gallery {
 public:
  explicit DesktopGallery(std::string picturesFolder) : pictures_(std::move(picturesFolder)) {}
  // Saved once the copy is in place (replacing one of that name); Denied when it cannot be made.
  GalleryAnswer AddImageToGallery(const std::string& path) override;
  const std::string& LastError() const { return lastError_; }

 private:
  std::string pictures_;
  std::string lastError_;
};

class DesktopShareSheet : public ShareSheet {
 public:
  explicit DesktopShareSheet(UrlOpenerOptions options = {}) : opener_(std::move(options)) {}
  // Only what is answered at once counts: the opener then runs on with the program it chose.
  Status Share(const std::string& path) override {
    OpenRequest request = opener_.Open(path);
    if (request.Done() && !request.Opened()) return Status::Failure(request.Error());
    return {};
  }

 private:
  UrlOpener opener_;
};

}  // namespace orv

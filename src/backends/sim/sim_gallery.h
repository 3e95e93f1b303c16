// Where simulated screenshots go: a gallery that answers as configured and a share sheet, both
// recording the paths they were given.
#pragma once

#include <string>
#include <vector>

#include "platform/capture.h"

namespace orv {

class SimGallery : public Gallery {
 public:
  GalleryAnswer AddImageToGallery(const std::string& path) override {
    added_.push_back(path);
    return answer_;
  }
  void SetAnswer(GalleryAnswer answer) { answer_ = answer; }
  // Every request, repeated ones included.
  const std::vector<std::string>& Added() const { return added_; }

 private:
  GalleryAnswer answer_ = GalleryAnswer::Saved;
  std::vector<std::string> added_;
};

class SimShareSheet : public ShareSheet {
 public:
  Status Share(const std::string& path) override {
    shared_.push_back(path);
    return {};
  }
  const std::vector<std::string>& Shared() const { return shared_; }

 private:
  std::vector<std::string> shared_;
};

}  // namespace orv

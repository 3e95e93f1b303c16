/*
 * Reads camera frames behind one interface from a V4L2 device, a video file or a folder of images.
 * The two opening functions do the checks that can be made up front and hand back a ready source,
 * or null with a message written through `error`, which must not be null. The device source owns a
 * thread that keeps replacing one shared frame under a mutex. The other two have no thread and
 * read or decode inside Take, on the caller's thread, leaving the pacing to whoever reads
 * FrameRate.
 */
#include "backends/camera/frame_source.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>
#include <thread>
#include <vector>

namespace orv {
namespace {

namespace fs = std::filesystem;

// The folder limit is checked with a strict comparison while listing: 100000 images pass, one more
// refuses the whole folder. The side limit only skips the single image that exceeds it.
constexpr int kMaxFolderFrames = 100000;
constexpr int kMaxFrameSide = 8192;

class DeviceSource : public FrameSource {
 public:
  DeviceSource(cv::VideoCapture capture, std::string name) : capture_(std::move(capture)), name_(std::move(name)) {
    // Started in the body, not in the initialiser list: thread_ is declared before the mutex,
    // latest_ and fresh_, so an earlier start could let Run touch members not yet constructed.
    thread_ = std::thread([this] { Run(); });
  }
  ~DeviceSource() override {
    stop_ = true;
    // Waits for a read in progress to return, so closing can take about one frame. The join must
    // come before the members go, since Run uses them and destroying a joinable thread ends the
    // program.
    thread_.join();
  }
  bool Take(cv::Mat& bgr) override {
    std::lock_guard lock(mutex_);
    if (!fresh_) return false;
    fresh_ = false;
    bgr = latest_;
    return true;
  }
  bool Live() const override { return true; }
  double FrameRate() const override { return 0; }
  bool Failed() const override { return failed_; }
  std::string Description() const override { return "camera " + name_; }

 private:
  // The first failed or empty read ends the loop for good; there is no retry, and a new source has
  // to be opened.
  void Run() {
    cv::Mat frame;
    while (!stop_) {
      // The read blocks until the device delivers, so it stays outside the lock; Take then waits
      // at most for the copy below.
      if (!capture_.read(frame) || frame.empty()) {
        failed_ = true;
        return;
      }
      std::lock_guard lock(mutex_);
      frame.copyTo(latest_);
      // Also set when the previous frame was never taken: that one is overwritten, so a slow
      // reader skips frames instead of falling behind.
      fresh_ = true;
    }
  }

  cv::VideoCapture capture_;
  std::string name_;
  std::thread thread_;
  std::atomic<bool> stop_ = false, failed_ = false;
  std::mutex mutex_;
  cv::Mat latest_;
  bool fresh_ = false;
};

class VideoFileSource : public FrameSource {
 public:
  VideoFileSource(cv::VideoCapture capture, std::string path, double rate)
      : capture_(std::move(capture)), path_(std::move(path)), rate_(rate) {}
  // The end of the video and a frame that cannot be decoded both give false.
  bool Take(cv::Mat& bgr) override { return capture_.read(bgr) && !bgr.empty(); }
  bool Live() const override { return false; }
  double FrameRate() const override { return rate_; }
  std::string Description() const override { return "video " + path_; }

 private:
  cv::VideoCapture capture_;
  std::string path_;
  double rate_;
};

class FolderSource : public FrameSource {
 public:
  FolderSource(std::vector<std::string> files, std::string path, double rate)
      : files_(std::move(files)), path_(std::move(path)), rate_(rate) {}
  bool Take(cv::Mat& bgr) override {
    // An unreadable image is skipped, not an end of the sequence.
    while (next_ < files_.size()) {
      // The index moves on before the check, so a rejected image is not tried again.
      bgr = cv::imread(files_[next_++], cv::IMREAD_COLOR);
      if (!bgr.empty() && bgr.cols <= kMaxFrameSide && bgr.rows <= kMaxFrameSide) return true;
    }
    return false;
  }
  bool Live() const override { return false; }
  double FrameRate() const override { return rate_; }
  std::string Description() const override { return "images " + path_ + " (" + std::to_string(files_.size()) + ")"; }

 private:
  std::vector<std::string> files_;
  size_t next_ = 0;
  std::string path_;
  double rate_;
};

bool IsImageFile(const fs::path& p) {
  std::string ext = p.extension().string();
  // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
  // char can hold in non-ASCII names.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

}  // namespace

std::unique_ptr<FrameSource> OpenCameraDevice(const std::string& device, std::string* error) {
  std::vector<std::string> candidates;
  if (!device.empty()) {
    candidates.push_back(device);
  } else {
    for (int i = 0; i < 10; ++i)
      if (fs::exists("/dev/video" + std::to_string(i))) candidates.push_back("/dev/video" + std::to_string(i));
  }
  if (candidates.empty()) {
    *error = "no camera found (/dev/video0 to 9)";
    return nullptr;
  }
  for (const std::string& name : candidates) {
    cv::VideoCapture capture;
    // A node can exist and still refuse to open, so the search goes on to the next candidate. A
    // device named by the caller is the sole candidate.
    if (capture.open(name, cv::CAP_V4L2) && capture.isOpened()) {
      // These are requests: the driver may settle on another size, so the frame's own size is the
      // one to rely on.
      capture.set(cv::CAP_PROP_FRAME_WIDTH, 640);
      capture.set(cv::CAP_PROP_FRAME_HEIGHT, 480);
      return std::make_unique<DeviceSource>(std::move(capture), name);
    }
  }
  *error = "the camera " + (device.empty() ? std::string("device") : device) + " does not open";
  return nullptr;
}

std::unique_ptr<FrameSource> OpenCameraFile(const std::string& path, std::string* error, double folderFrameRate) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(path, ec)) {
      if (entry.is_regular_file(ec) && IsImageFile(entry.path())) files.push_back(entry.path().string());
      if (files.size() > size_t(kMaxFolderFrames)) {
        *error = path + ": more than " + std::to_string(kMaxFolderFrames) + " images";
        return nullptr;
      }
    }
    // Directory order is unspecified. The sort compares text, so "10.png" comes before "2.png";
    // numbered frames need leading zeros.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
      *error = path + ": no PNG or JPEG images in the folder";
      return nullptr;
    }
    return std::make_unique<FolderSource>(std::move(files), path, folderFrameRate);
  }
  if (!fs::is_regular_file(path, ec)) {
    *error = path + ": no such video file or image folder";
    return nullptr;
  }
  cv::VideoCapture capture;
  if (!capture.open(path, cv::CAP_ANY) || !capture.isOpened()) {
    *error = path + ": not a video this build can read";
    return nullptr;
  }
  double rate = capture.get(cv::CAP_PROP_FPS);
  // Written as a negation so that NaN falls back too: 0, NaN or 5000 become 30, while 29.97 is
  // kept.
  if (!(rate > 0 && rate <= 1000)) rate = 30;
  return std::make_unique<VideoFileSource>(std::move(capture), path, rate);
}

}  // namespace orv

// Where camera frames come from: a V4L2 webcam, a video file or a folder of images. Frames are
// 8-bit BGR as OpenCV delivers them. A webcam is read on its own thread, so that waiting for the
// next frame never holds up the interface thread; files are read when their frame is due.
// Not here: exposure or focus control, format negotiation beyond the device's default.
#pragma once

#include <memory>
#include <opencv2/core.hpp>
#include <string>

namespace orv {

class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // A webcam: the newest frame not taken yet, or false when none arrived since. A file: the
  // next frame, or false at its end.
  virtual bool Take(cv::Mat& bgr) = 0;
  // A file's frames per second; a webcam delivers frames as they come.
  virtual bool Live() const = 0;
  virtual double FrameRate() const = 0;
  // A webcam that stopped delivering (unplugged); files never fail after opening.
  virtual bool Failed() const { return false; }
  virtual std::string Description() const = 0;
};

// `device` is a V4L2 device path ("/dev/video0"); empty: the first of /dev/video0 to 9 that
// opens. On failure returns none with the reason.
std::unique_ptr<FrameSource> OpenCameraDevice(const std::string& device, std::string* error);
// A video file, or a folder of PNG or JPEG images taken in name order at `folderFrameRate`.
std::unique_ptr<FrameSource> OpenCameraFile(const std::string& path, std::string* error,
                                            double folderFrameRate = 30);

}  // namespace orv

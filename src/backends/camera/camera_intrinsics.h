// Pinhole intrinsics of the camera, in pixels of the frames it delivers. They come from a
// settings file (OpenCV's calibration output: `camera_matrix` with `image_width` and
// `image_height`, in YAML, JSON or XML; or a plain `field_of_view` in degrees across the
// width), or from the frame size and a horizontal field of view. A calibration's
// `distortion_coefficients` are kept: the AR kit undoes the lens distortion of each frame.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orv {

struct CameraIntrinsics {
  float fx = 0, fy = 0, cx = 0, cy = 0;
  int width = 0, height = 0;  // the frame size these numbers are for
  std::vector<double> distortion;  // OpenCV's k1 k2 p1 p2 [k3 ...]; the same at any frame size

  static constexpr float kDefaultFieldOfView = 60;  // degrees across the width: a laptop webcam
  static CameraIntrinsics FromFieldOfView(int width, int height, float horizontalDegrees = kDefaultFieldOfView);
  // The same camera at another frame size (a scaled stream).
  CameraIntrinsics ScaledTo(int newWidth, int newHeight) const;
  float HorizontalFieldOfView() const;
};

// What a settings file says; sized for the frames at first use. On a mistake returns none and
// names the file and the entry in `error`.
struct CameraSettings {
  std::optional<CameraIntrinsics> calibrated;
  float fieldOfView = CameraIntrinsics::kDefaultFieldOfView;

  CameraIntrinsics For(int width, int height) const;
};
std::optional<CameraSettings> LoadCameraSettings(const std::string& path, std::string* error);

}  // namespace orv

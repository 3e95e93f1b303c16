/*
 * Turns a settings file or a bare field of view into focal lengths and an image centre for one
 * frame size. LoadCameraSettings reads and checks the file; CameraSettings::For later turns its
 * result into numbers for the frames at hand, scaling a calibration or else computing from the
 * field of view. A rejected entry fills `error`, which must not be null, and returns none, so
 * settings come back whole or not at all.
 */
#include "backends/camera/camera_intrinsics.h"

#include <cmath>
#include <filesystem>
#include <numbers>
#include <opencv2/core.hpp>

namespace orv {
namespace {

constexpr float kDegrees = 180 / std::numbers::pi_v<float>;

}  // namespace

CameraIntrinsics CameraIntrinsics::FromFieldOfView(int width, int height, float horizontalDegrees) {
  // Half the width over the tangent of half the angle: 640 pixels at 60 degrees give 320 /
  // tan(30°), about 554. The same value serves fy, so pixels count as square.
  float f = float(width) / 2 / std::tan(horizontalDegrees / kDegrees / 2);
  return {.fx = f, .fy = f, .cx = float(width) / 2, .cy = float(height) / 2, .width = width, .height = height};
}

CameraIntrinsics CameraIntrinsics::ScaledTo(int newWidth, int newHeight) const {
  if (newWidth == width && newHeight == height) return *this;
  // The axes scale separately, which treats the new frame as stretched, not cropped. From 1280 x
  // 720 to 640 x 360 both factors are 0.5 and an fx of 1000 becomes 500. The stored size must not
  // be zero here.
  float sx = float(newWidth) / float(width), sy = float(newHeight) / float(height);
  return {.fx = fx * sx, .fy = fy * sy, .cx = cx * sx, .cy = cy * sy, .width = newWidth, .height = newHeight,
          .distortion = distortion};
}

float CameraIntrinsics::HorizontalFieldOfView() const { return 2 * std::atan(float(width) / 2 / fx) * kDegrees; }

CameraIntrinsics CameraSettings::For(int width, int height) const {
  // A calibration wins over the field of view when the file gave both.
  if (calibrated) return calibrated->ScaledTo(width, height);
  return CameraIntrinsics::FromFieldOfView(width, height, fieldOfView);
}

std::optional<CameraSettings> LoadCameraSettings(const std::string& path, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    *error = path + ": cannot read the camera settings";
    return std::nullopt;
  }
  cv::FileStorage file;
  try {
    if (!file.open(path, cv::FileStorage::READ)) {
      *error = path + ": cannot read the camera settings";
      return std::nullopt;
    }
  } catch (const cv::Exception& e) {
    *error = path + ": not a camera settings file: " + e.msg;
    return std::nullopt;
  }
  CameraSettings settings;
  cv::FileNode fov = file["field_of_view"];
  cv::FileNode matrix = file["camera_matrix"];
  if (!fov.empty()) {
    if (!fov.isReal() && !fov.isInt()) {
      *error = path + ": field_of_view is a number of degrees";
      return std::nullopt;
    }
    settings.fieldOfView = float(double(fov));
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!(settings.fieldOfView > 1 && settings.fieldOfView < 179)) {
      *error = path + ": field_of_view is between 1 and 179 degrees";
      return std::nullopt;
    }
  }
  if (!matrix.empty()) {
    cv::Mat k;
    try {
      matrix >> k;
    } catch (const cv::Exception&) {
    }
    // A missing entry reads as 0 and is caught by the check for sizes below 1.
    int width = int(file["image_width"]), height = int(file["image_height"]);
    if (k.rows != 3 || k.cols != 3) {
      *error = path + ": camera_matrix is a 3 x 3 matrix";
      return std::nullopt;
    }
    if (width < 1 || height < 1) {
      *error = path + ": camera_matrix needs image_width and image_height";
      return std::nullopt;
    }
    // The file may store another element type, while at<double> below reads the raw memory as
    // doubles.
    k.convertTo(k, CV_64F);
    CameraIntrinsics c{.fx = float(k.at<double>(0, 0)), .fy = float(k.at<double>(1, 1)),
                       .cx = float(k.at<double>(0, 2)), .cy = float(k.at<double>(1, 2)), .width = width,
                       .height = height};
    if (!(c.fx > 0 && c.fy > 0)) {
      *error = path + ": camera_matrix has no positive focal lengths";
      return std::nullopt;
    }
    cv::FileNode coefficients = file["distortion_coefficients"];
    if (!coefficients.empty()) {
      cv::Mat d;
      try {
        coefficients >> d;
      } catch (const cv::Exception&) {
      }
      // A read that threw leaves `d` empty, so its total of 0 is refused here with the other wrong
      // lengths.
      size_t n = d.total();
      if (n != 4 && n != 5 && n != 8 && n != 12 && n != 14) {
        *error = path + ": distortion_coefficients holds 4, 5, 8, 12 or 14 numbers";
        return std::nullopt;
      }
      d.convertTo(d, CV_64F);
      c.distortion.assign(d.ptr<double>(), d.ptr<double>() + n);
    }
    settings.calibrated = c;
  }
  if (fov.empty() && matrix.empty()) {
    *error = path + ": has neither camera_matrix nor field_of_view";
    return std::nullopt;
  }
  return settings;
}

}  // namespace orv

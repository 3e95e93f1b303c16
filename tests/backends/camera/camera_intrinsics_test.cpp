/*
 * Checks how camera intrinsics are derived from a field of view or loaded from a settings file.
 * The file tests write small JSON or YAML texts to the temporary folder, load them with
 * LoadCameraSettings and ask the result for intrinsics at a given frame size. Failed loads must
 * return nothing and explain themselves through the error string.
 */
#include "backends/camera/camera_intrinsics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orv {
namespace {

// The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
// before the path is returned. Writing a name again replaces the earlier text.
std::string Write(const std::string& name, const std::string& text) {
  auto path = std::filesystem::temp_directory_path() / ("orvanta-camera-" + name);
  std::ofstream(path) << text;
  return path.string();
}

TEST(CameraIntrinsics, DefaultFromFrameSizeAndFieldOfView) {
  // Half the width over the tangent of half the angle gives the focal length: 320 / tan(45°) =
  // 320. The centre is half the frame, 320 and 240.
  CameraIntrinsics c = CameraIntrinsics::FromFieldOfView(640, 480, 90);
  EXPECT_FLOAT_EQ(c.fx, 320);
  EXPECT_FLOAT_EQ(c.fy, 320);
  EXPECT_FLOAT_EQ(c.cx, 320);
  EXPECT_FLOAT_EQ(c.cy, 240);
  EXPECT_NEAR(c.HorizontalFieldOfView(), 90, 1e-3);
}

// A calibration made at 1280 x 720 serves the same camera streaming 640 x 360.
TEST(CameraIntrinsics, CalibrationFileIsScaledToTheFrames) {
  std::string path = Write("calibration.yml",
                           "%YAML:1.0\n---\nimage_width: 1280\nimage_height: 720\ncamera_matrix: !!opencv-matrix\n"
                           "   rows: 3\n   cols: 3\n   dt: d\n   data: [ 1000., 0., 650., 0., 1010., 355., 0., 0., 1. ]\n"
                           "distortion_coefficients: !!opencv-matrix\n   rows: 1\n   cols: 5\n   dt: d\n"
                           "   data: [ -0.2, 0.05, 0.001, -0.002, 0. ]\n");
  std::string error;
  auto settings = LoadCameraSettings(path, &error);
  ASSERT_TRUE(settings) << error;
  // Both sides shrink by half, so fx goes from 1000 to 500, fy from 1010 to 505 and the centre
  // from (650, 355) to (325, 177.5). The distortion coefficients apply to coordinates already
  // divided by the focal length, so they stay as they are.
  CameraIntrinsics c = settings->For(640, 360);
  EXPECT_FLOAT_EQ(c.fx, 500);
  EXPECT_FLOAT_EQ(c.fy, 505);
  EXPECT_FLOAT_EQ(c.cx, 325);
  EXPECT_FLOAT_EQ(c.cy, 177.5);
  EXPECT_EQ(c.distortion, (std::vector<double>{-0.2, 0.05, 0.001, -0.002, 0}));
}

TEST(CameraIntrinsics, SettingsFileMistakesNameTheFileAndEntry) {
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  } cases[] = {
      {"fov.json", "{\"field_of_view\": 75}", ""},
      {"wide.json", "{\"field_of_view\": 200}", "field_of_view is between 1 and 179 degrees"},
      {"empty.json", "{\"other\": 1}", "has neither camera_matrix nor field_of_view"},
      {"nosize.yml", "%YAML:1.0\n---\ncamera_matrix: !!opencv-matrix\n   rows: 3\n   cols: 3\n   dt: d\n"
                     "   data: [ 500., 0., 320., 0., 500., 240., 0., 0., 1. ]\n",
       "camera_matrix needs image_width and image_height"},
      {"garbage.json", "{not json", "not a camera settings file"},
      {"distortion.yml", "%YAML:1.0\n---\nimage_width: 640\nimage_height: 480\ncamera_matrix: !!opencv-matrix\n"
                         "   rows: 3\n   cols: 3\n   dt: d\n   data: [ 500., 0., 320., 0., 500., 240., 0., 0., 1. ]\n"
                         "distortion_coefficients: [ 0.1, 0.2, 0.3 ]\n",
       "distortion_coefficients holds 4, 5, 8, 12 or 14 numbers"},
  };
  for (const Case& c : cases) {
    std::string path = Write(c.name, c.text), error;
    auto settings = LoadCameraSettings(path, &error);
    // A case without a message is one that must load; here that is the 75 degree file, whose angle
    // has to come back from the intrinsics.
    if (*c.message == 0) {
      ASSERT_TRUE(settings) << error;
      EXPECT_NEAR(settings->For(640, 480).HorizontalFieldOfView(), 75, 1e-3);
    } else {
      EXPECT_FALSE(settings) << c.name;
      // The message must name the file as well as the mistake, so that a user with several
      // settings files knows which to mend.
      EXPECT_NE(error.find(path), std::string::npos) << error;
      EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
  }
  std::string error;
  EXPECT_FALSE(LoadCameraSettings("/nonexistent/camera.yml", &error));
  EXPECT_NE(error.find("/nonexistent/camera.yml"), std::string::npos);
}

}  // namespace
}  // namespace orv

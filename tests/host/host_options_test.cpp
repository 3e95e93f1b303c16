/*
 * Runs ParseHostOptions over a table of argument lists and compares the camera fields of the
 * result, or the error text when parsing must fail.
 */
#include "host/host_options.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// The device after --camera is optional: followed by --screen it stays empty. --camera-file turns
// the camera on without --camera.
TEST(HostOptions, CameraFlags) {
  const struct {
    std::vector<std::string> args;
    bool camera;
    const char* device;
    const char* file;
    const char* settings;
    // Empty when parsing must succeed. Otherwise it is a fragment of the expected message, and the
    // other expected columns are not compared.
    const char* error;
  } cases[] = {
      {{}, false, "", "", "", ""},
      {{"--camera"}, true, "", "", "", ""},
      {{"--camera", "--screen", "540x960"}, true, "", "", "", ""},
      {{"--camera", "/dev/video2"}, true, "/dev/video2", "", "", ""},
      {{"--camera-file", "clip.avi", "--camera-settings", "cam.yml"}, true, "", "clip.avi", "cam.yml", ""},
      {{"--camera", "/dev/video0", "--camera-file", "clip.avi"}, false, "", "", "", "exclude each other"},
      {{"--camera-file"}, false, "", "", "", "--camera-file needs a value"},
  };
  for (const auto& c : cases) {
    std::string error;
    auto options = ParseHostOptions(c.args, &error);
    if (*c.error) {
      EXPECT_FALSE(options);
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->camera, c.camera);
    EXPECT_EQ(options->cameraDevice, c.device);
    EXPECT_EQ(options->cameraFile, c.file);
    EXPECT_EQ(options->cameraSettings, c.settings);
  }
}

}  // namespace
}  // namespace orv

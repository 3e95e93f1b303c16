/*
 * Runs command lines through the host's two stages: ParseHostOptions, which turns arguments into
 * options or an error, and CheckHostOptions, which tests the parsed values against the machine,
 * such as whether a file can be read. CameraFlags and HelpAndVersionOnly use the parser alone,
 * while Refusal chains both stages into the one message a user would see. Most cases are table
 * rows of arguments and the expected outcome.
 */
#include "host/host_options.h"

#include <gtest/gtest.h>

#include <fstream>

#include "host/host_option_checks.h"
#include "support/temp_folder.h"
#include "support/test_certificates.h"

namespace orv {
namespace {

TEST(HostOptions, CameraFlags) {
  const struct {
    std::vector<std::string> args;
    bool camera;
    // The device is optional: in `--camera --screen 540x960` it stays empty and --screen is still
    // read as a flag of its own.
    const char* device;
    // A file turns the camera on without --camera. The parser does not look for it, so clip.avi
    // need not exist here.
    const char* file;
    const char* settings;
    // Part of the expected error. Empty means the row must parse, and the other columns count just
    // in that case.
    const char* error;
  } cases[] = {
      {{}, false, "", "", "", ""},
      {{"--camera"}, true, "", "", "", ""},
      {{"--camera", "--screen", "540x960"}, true, "", "", "", ""},
      {{"--camera", "/dev/video2"}, true, "/dev/video2", "", "", ""},
      {{"--camera-file", "clip.avi", "--camera-settings", "cam.yml"}, true, "", "clip.avi", "cam.yml", ""},
      {{"--camera", "/dev/video0", "--camera-file", "clip.avi"}, false, "", "", "", "exclude each other"},
      {{"--camera-file"}, false, "", "", "", "--camera-file: 1 required VIDEO|FOLDER missing"},
  };
  for (const auto& c : cases) {
    std::string error;
    auto options = ParseHostOptions(c.args, &error);
    if (*c.error) {
      EXPECT_FALSE(options);
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      continue;
    }
    // Stops the test here on failure, since the lines below read through `options`.
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->camera, c.camera);
    EXPECT_EQ(options->cameraDevice, c.device);
    EXPECT_EQ(options->cameraFile, c.file);
    EXPECT_EQ(options->cameraSettings, c.settings);
  }
}

// What the program says before it starts: the parser's or the check's reason, empty when it runs.
std::string Refusal(const std::vector<std::string>& args) {
  std::string error;
  auto options = ParseHostOptions(args, &error);
  // The check needs parsed options, so a parse error is returned as it is.
  return options ? CheckHostOptions(*options) : error;
}

TEST(HostOptions, EveryValueCheckedAtStart) {
  test::TempFolder folder;
  test::TestCertificates certificates(folder.Path().string());
  // One plain file serves four rows: as a certificate file without a certificate, as a folder to
  // serve, as the data folder, and as the parent of a data folder.
  std::ofstream(folder / "file.txt") << "not a certificate\n";
  // "@" stands for the test's folder.
  const struct {
    // Values come both as `--screen=720x1280` and as a separate argument, and a flag given twice
    // is accepted.
    std::vector<std::string> args;
    // The whole message, unlike the partial match in CameraFlags; empty when the program would
    // run.
    const char* message;
  } cases[] = {
      {{"--screen=720x1280", "--platform=ios", "--dt=0.5", "--locale=id-ID"}, ""},
      {{"--server", "https://127.0.0.1:8443", "--ca-file", "@/ca.pem", "--https-only"}, ""},
      {{"--data-dir", "@/new/folder", "--camera-file", "@", "--serve", "@"}, ""},
      {{"--screen", "720"}, "--screen: WIDTHxHEIGHT in pixels, not 720"},
      {{"--platform", "windows"}, "--platform: desktop, android or ios, not windows"},
      {{"--dt", "0"}, "--dt: a frame duration in seconds, above 0 and at most 1, not 0"},
      {{"--scren", "720x1280"}, "unknown argument --scren"},
      {{"--scene"}, "--scene: 1 required FILE missing"},
      {{"--headless"}, "--headless needs --script FILE"},
      {{"--screen", "540x960", "--screen", "720x1280", "--platform", "android"}, ""},
      {{"--server", "notaurl"}, "--server is an http:// or https:// address with a host, not notaurl"},
      {{"--server", "ftp://x"}, "--server is an http:// or https:// address with a host, not ftp://x"},
      {{"--ca-file", "/missing.pem"}, "--ca-file /missing.pem cannot be read"},
      {{"--ca-file", "@/file.txt"}, "--ca-file @/file.txt holds no PEM certificate"},
      {{"--locale", "zz-ZZ"}, "--locale zz-ZZ is not a locale the app knows"},
      {{"--camera-file", "/missing.avi"}, "--camera-file /missing.avi cannot be read"},
      {{"--camera-settings", "/missing.yml"}, "--camera-settings /missing.yml cannot be read"},
      {{"--serve", "@/file.txt"}, "--serve @/file.txt is not a folder"},
      {{"--data-dir", "@/file.txt"}, "--data-dir @/file.txt is a file, not a folder"},
      {{"--data-dir", "@/file.txt/sub"}, "--data-dir @/file.txt/sub cannot be made: Not a directory"},
      // Not even root may write there.
      {{"--data-dir", "/proc"}, "--data-dir /proc is not writable"},
  };
  // Applied to the arguments and to the expected message alike, because messages quote the path:
  // `@/file.txt holds no PEM certificate` must name the real folder.
  auto resolve = [&](std::string text) {
    for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, folder.Path().string());
    return text;
  };
  for (const auto& c : cases) {
    std::vector<std::string> args;
    for (const auto& a : c.args) args.push_back(resolve(a));
    EXPECT_EQ(Refusal(args), resolve(c.message)) << args.front();
  }
}

TEST(HostOptions, HelpAndVersionOnly) {
  std::string error;
  // Help is asked for after another valid flag and must still fill printOnly.
  auto help = ParseHostOptions({"--screen", "720x1280", "--help"}, &error);
  ASSERT_TRUE(help) << error;
  EXPECT_TRUE(help->printOnly.starts_with("usage: orvanta ")) << help->printOnly;
  for (const char* line : {"--camera-file VIDEO|FOLDER", "The AR view on a video file", "--version"})
    EXPECT_NE(help->printOnly.find(line), std::string::npos) << line;
  auto version = ParseHostOptions({"--version"}, &error);
  ASSERT_TRUE(version) << error;
  EXPECT_TRUE(version->printOnly.starts_with("orvanta ")) << version->printOnly;
}

}  // namespace
}  // namespace orv

/*
 * Plays generated picture sequences through CameraAr and checks what its listener hears, where it
 * places a print and which hint it gives. The fixture renders numbered PNG frames into a temporary
 * folder, and CameraAr is given that folder as its file. Each Poll call passes a time and collects
 * problems, while Recorder supplies the reference images and keeps the events and latest poses for
 * the assertions. The listener is set before the camera and the tracker are started. The last test
 * needs no frames and checks that a missing file or device fails to start.
 */
#include "backends/camera/camera_ar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "backends/camera/synthetic_view.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// The pixel buffer gets its full size first, because the RGBA matrix only wraps it. Size and type
// already match what cvtColor needs, so the conversion writes straight into the texture instead of
// allocating a new matrix.
std::shared_ptr<Texture> TextureOf(const cv::Mat& bgr) {
  auto t = std::make_shared<Texture>();
  t->width = bgr.cols;
  t->height = bgr.rows;
  t->pixels.resize(size_t(bgr.total()) * 4);
  cv::Mat rgba(bgr.rows, bgr.cols, CV_8UC4, t->pixels.data());
  cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
  return t;
}

class Recorder : public ImageTrackingListener {
 public:
  void OnImageFound(std::string_view name, std::optional<Pose> pose) override {
    // Only the first report of an untracked name becomes an event; later ones just refresh the
    // pose. That lets the tests compare the event list exactly, however many frames report the
    // print.
    if (!tracked.contains(std::string(name))) events.push_back("found " + std::string(name));
    tracked[std::string(name)] = *pose;
  }
  void OnImageLost(std::string_view name) override {
    events.push_back("lost " + std::string(name));
    tracked.erase(std::string(name));
  }
  void OnTrackingStopped() override {
    events.push_back("stopped");
    tracked.clear();
  }
  std::vector<ReferenceImage> ReferenceImages() const override { return images; }

  std::vector<ReferenceImage> images;
  std::vector<std::string> events;
  std::map<std::string, Pose> tracked;
};

// A folder of frames: 10 without the target, 20 with it facing the camera 0.5 m ahead, 10 without.
class CameraArTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's frames.
    folder = fs::temp_directory_path() / ("orvanta-camera-ar-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    CameraIntrinsics camera = CameraIntrinsics::FromFieldOfView(640, 480);
    cv::Mat background = MakeBackgroundPicture(3, {640, 480});
    // A fixed seed makes the noise the same on each run.
    cv::RNG rng(5);
    for (int i = 0; i < 40; ++i) {
      std::vector<PlacedTarget> targets;
      if (i >= 10 && i < 30) targets.push_back({picture, 0.2f, PoseFacingCamera(0.5)});
      char name[32];
      std::snprintf(name, sizeof name, "frame%03d.png", i);
      cv::imwrite((folder / name).string(), RenderView(background, targets, camera, {.noise = 2}, rng));
    }
    // The uniform grey picture has no detail to track, so it provides the one problem the first
    // test expects.
    recorder.images = {{"brochure", reference, 0.2f}, {"plain", TextureOf(cv::Mat(64, 64, CV_8UC3, cv::Scalar::all(128))), 0.2f}};
  }
  void TearDown() override { fs::remove_all(folder); }

  void PlayUntil(CameraAr& ar, int frame) {
    // The counter lives in the fixture and goes on from the last call: after PlayUntil(ar, 9),
    // PlayUntil(ar, 15) polls 10 to 15. Times advance by 1/30 s per frame.
    for (; next <= frame; ++next) ar.Poll(next / 30.0, &problems);
  }

  fs::path folder;
  cv::Mat picture = MakeTargetPicture(4);
  // Built from the picture above, so it must stay declared after it: members are initialised in
  // declaration order.
  std::shared_ptr<Texture> reference = TextureOf(picture);
  Recorder recorder;
  std::vector<std::string> problems;
  int next = 0;
};

TEST_F(CameraArTest, FolderPlaysThroughTheTrackerIntoFoundAndLost) {
  CameraAr ar({.file = folder.string()});
  ar.SetListener(&recorder);
  ASSERT_TRUE(ar.StartCamera());
  ASSERT_TRUE(ar.StartTracker());
  PlayUntil(ar, 9);
  EXPECT_TRUE(recorder.events.empty());
  ASSERT_TRUE(ar.Picture());
  EXPECT_EQ(ar.Picture()->image->width, 640);
  EXPECT_FLOAT_EQ(ar.Picture()->cx, 320);

  PlayUntil(ar, 15);
  // The print first appears in frame 10, so the tracker has frames 10 to 15 to find it, and must
  // report it once.
  ASSERT_EQ(recorder.events, std::vector<std::string>{"found brochure"});
  // In the scene's frame the print stands 0.5 m ahead, its up axis towards the camera and the
  // top edge of the picture up.
  Pose pose = recorder.tracked["brochure"];
  EXPECT_NEAR(pose.position.x, 0, 0.01);
  EXPECT_NEAR(pose.position.y, 0, 0.01);
  EXPECT_NEAR(pose.position.z, 0.5, 0.01);
  Vec3 up = pose.rotation * Vec3{0, 1, 0}, top = pose.rotation * Vec3{0, 0, 1};
  EXPECT_NEAR(up.z, -1, 0.01);
  EXPECT_NEAR(top.y, 1, 0.01);

  PlayUntil(ar, 39);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"found brochure", "lost brochure"}));
  // The plain picture cannot be tracked, and says so once.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("image 'plain'"), std::string::npos) << problems[0];
}

TEST_F(CameraArTest, StoppingTheCameraStopsTrackingAndRestartsTheFile) {
  CameraAr ar({.file = folder.string()});
  ar.SetListener(&recorder);
  ASSERT_TRUE(ar.StartCamera());
  ar.StartTracker();
  PlayUntil(ar, 15);
  ASSERT_EQ(recorder.tracked.size(), 1u);
  ar.StopCamera();
  EXPECT_EQ(recorder.events.back(), "stopped");
  EXPECT_FALSE(ar.Picture());
  // Started again, the file plays from its first frame.
  ASSERT_TRUE(ar.StartCamera());
  // The counter was not reset, so this polls only 16 to 20. Five polls into a restarted file are
  // still within the ten frames without the print; had the file gone on from where it stopped, the
  // print would be in view.
  PlayUntil(ar, 20);
  EXPECT_TRUE(recorder.tracked.empty());
}

// The hint for better tracking, once it held for a few frames: a dark view, a print small in
// the view, one seen steeply, and none for a print held well.
TEST_F(CameraArTest, HintsSayWhatWouldTrackBetter) {
  struct Case {
    const char* what;
    TargetPose pose;
    ViewEffects effects;
    std::string hint;
  };
  const Case cases[] = {
      {"dark", PoseFacingCamera(0.5), {.gain = 0.12, .noise = 1}, "More light"},
      {"far", PoseFacingCamera(1.5, -10), {.noise = 2}, "Move closer"},
      {"steep", PoseFacingCamera(0.45, -62), {.noise = 2}, "Hold the print flatter"},
      {"held well", PoseFacingCamera(0.4, -20), {.noise = 2}, ""},
  };
  CameraIntrinsics camera = CameraIntrinsics::FromFieldOfView(640, 480);
  cv::Mat background = MakeBackgroundPicture(3, {640, 480});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path clip = folder / c.what;
    fs::create_directories(clip);
    // Seeding anew for each case keeps its noise independent of the cases before it.
    cv::RNG rng(9);
    for (int i = 0; i < 30; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "frame%03d.png", i);
      cv::imwrite((clip / name).string(), RenderView(background, {{picture, 0.2f, c.pose}}, camera, c.effects, rng));
    }
    CameraAr ar({.file = clip.string()});
    ar.SetListener(&recorder);
    ASSERT_TRUE(ar.StartCamera());
    ar.StartTracker();
    for (int i = 0; i < 30; ++i) ar.Poll(i / 30.0, &problems);
    EXPECT_EQ(ar.TrackingHint(), c.hint);
    // Stopping the tracker must also clear the hint, or the "dark" case would still show its
    // advice afterwards.
    ar.StopTracker();
    EXPECT_EQ(ar.TrackingHint(), "");
  }
}

TEST(CameraAr, MissingFileOrDeviceFailsToStart) {
  CameraAr file({.file = "/nonexistent/clip.avi"});
  Status status = file.StartCamera();
  EXPECT_FALSE(status);
  EXPECT_NE(status.Error().find("/nonexistent/clip.avi"), std::string::npos);
  EXPECT_FALSE(file.CameraRunning());
  CameraAr device({.device = "/nonexistent/video9"});
  EXPECT_FALSE(device.StartCamera());
}

}  // namespace
}  // namespace orv

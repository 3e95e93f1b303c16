/*
 * Drives the screenshot feature from button press to stored file, preview, flash and notification,
 * on a simulated device with real file access and image codecs. The fixture loads a small scene,
 * sets the clock to a known time and steps frames of 1/60 second, so file names and delays are
 * exact. A press only starts a capture; the following frame takes the picture, and later frames
 * carry the gallery wait and the flash. Tests therefore advance time first and then look at the
 * scene, the album folder and the simulated gallery.
 */
#include "screenshot/screenshot_system.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "backends/linux/linux_file_system.h"
#include "backends/linux/linux_image_codecs.h"
#include "backends/sim/sim_platform.h"
#include "engine/core/runtime.h"
#include "engine/scene_file/scene_file.h"
#include "screenshot/screenshot_manager.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// One screen area whose button and top bar are hidden for the capture, the preview panel with
// its picture, the flash and the notification panel.
constexpr const char* kScene = R"({
  "objects": [
    {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas", "designSize": [1080, 1920]}],
     "children": [
       {"name": "TopBar", "rect": {}},
       {"name": "ButtonShot", "rect": {}, "components": [{"type": "Image"}, {"type": "Button"}]},
       {"name": "PanelScreenshot", "rect": {}, "active": false, "children": [
         {"name": "Preview", "rect": {}, "components": [{"type": "TextureImage"},
           {"type": "AspectKeeper", "aspectMode": "FitInParent"}]}]},
       {"name": "Flash", "rect": {}, "active": false, "components": [{"type": "TextureImage"}]},
       {"name": "Notification", "rect": {}, "active": false, "components": [{"type": "Text"}]}
     ]},
    {"name": "Screenshots", "components": [
      {"type": "ScreenshotSystem", "LabelScreenshot": "OrvantaSelu",
       "panelScreenshot": "Canvas/PanelScreenshot", "previewImage": "Canvas/PanelScreenshot/Preview",
       "flashEffect": "Canvas/Flash",
       "listScreenshotArea": [{"panelName": "Tour", "listObjNotShow": ["Canvas/TopBar", "Canvas/ButtonShot"]}],
       "panelNotification": "Canvas/Notification", "txtNotification": "Canvas/Notification",
       "aspectRatioPreview": "Canvas/PanelScreenshot/Preview"},
      {"type": "ScreenshotManager", "screenshot": "Screenshots"}
    ]}
  ]
})";

class ScreenshotSystemTest : public testing::Test {
 protected:
  // The services and the screen size are in place before the scene is loaded, because the
  // controllers find them through the runtime; the first test reads ComparizonSize before any
  // frame has run.
  void SetUp() override {
    dir = tempFolder.Path();
    sim = std::make_unique<SimPlatform>(SimDeviceOptions{.dataDir = dir.string(), .screenSize = {1080, 1920}});
    runtime.Context().InstallServices({.device = &sim->device, .files = &files, .capture = &sim->capture,
                                       .codecs = &codecs, .gallery = &sim->gallery, .shareSheet = &sim->shareSheet, .clock = &sim->clock});
    runtime.SetScreenSize({1080, 1920});
    runtime.SetScene(LoadSceneJson({{"screenshot.json", kScene}}, PlaceholderAssets()));
    system = FindController<ScreenshotSystem>();
    ASSERT_NE(system, nullptr);
    // This time becomes 01-05-07_01-06-24 in the file names that the tests expect.
    sim->clock.Set({.year = 2024, .month = 6, .day = 1, .hour = 13, .minute = 5, .second = 7});
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime.Frame(1.f / 60);
  }
  // Rounds to the nearest whole frame, so that a product just below a whole number does not lose
  // one: 1.6 seconds is 96 frames.
  void Seconds(double s) { Frames(int(s * 60 + 0.5)); }

  // Reads the state of an object found by its path from the scene root, whether it is hidden or
  // not.
  bool Shown(const char* path) { return runtime.GetScene().Root().GetTransform().Find(path)->GetObject().Active(); }
  bool PreviewOpen() { return system->panelScreenshot->Active(); }
  std::string Album() { return (dir / "Persistent/Orvanta_Selu/").string(); }

  // Presses the area's button and runs the frame whose end takes the picture.
  void Capture() {
    system->ButtonScreenshot(0);
    Frames(1);
  }

  // Members are destroyed in reverse order: the runtime goes before the codecs, files and
  // simulated device it holds pointers to, and the folder goes last.
  test::TempFolder tempFolder;
  fs::path dir;
  std::unique_ptr<SimPlatform> sim;
  LinuxFileSystem files;
  LinuxImageCodecs codecs;
  Runtime runtime;
  ScreenshotSystem* system = nullptr;
};

// Hours 0 and 12 are both written 12, and 13 becomes 01, so two times twelve hours apart give the
// same text. The date is day, month and the year's last two digits, which makes 2100 end in 00.
TEST(ScreenshotName, TheTimeIsOnTheTwelveHourClockWithoutAMarker) {
  struct Case {
    LocalDateTime time;
    const char* text;
  } cases[] = {
      {{2024, 6, 1, 13, 5, 7}, "01-05-07_01-06-24"},
      {{2031, 12, 31, 0, 0, 0}, "12-00-00_31-12-31"},
      {{2024, 1, 9, 12, 30, 9}, "12-30-09_09-01-24"},
      {{2099, 2, 28, 23, 59, 59}, "11-59-59_28-02-99"},
      {{2100, 3, 4, 9, 8, 7}, "09-08-07_04-03-00"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScreenshotManager::TimeText(c.time), c.text);
}

// The expected course, counted from the capture: the file exists after one frame, the preview and
// the flash start at 0.5 seconds, and the flash fades from 1 to 0 over one second. The hidden
// controls come back only after that, at about 1.5 seconds.
TEST_F(ScreenshotSystemTest, ACaptureIsStoredPreviewedAndItsControlsReturnAfterTheFlash) {
  EXPECT_FLOAT_EQ(system->ComparizonSize, 1080.f / 1920.f);
  EXPECT_FLOAT_EQ(system->aspectRatioPreview->aspectRatio, 1080.f / 1920.f);
  Capture();
  EXPECT_FALSE(Shown("Canvas/TopBar"));
  EXPECT_FALSE(Shown("Canvas/ButtonShot"));
  std::string path = Album() + "OrvantaSelu_01-05-07_01-06-24.jpg";
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(sim->gallery.Added(), std::vector<std::string>{path});
  EXPECT_FALSE(PreviewOpen());

  Seconds(0.5);
  ASSERT_TRUE(PreviewOpen());
  EXPECT_EQ(system->ImgPriviewUrl, path);
  auto& picture = system->previewImage->texture;
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 1080);
  EXPECT_EQ(picture->height, 1920);
  EXPECT_TRUE(system->flashEffect->GetObject().Active());
  EXPECT_GT(system->flashEffect->color.a, 0.9f);

  // One second after the capture the flash is half way through its fade, hence 0.5.
  Seconds(0.5);
  EXPECT_NEAR(system->flashEffect->color.a, 0.5f, 0.05f);
  // At 1.4 seconds about a tenth of the flash is left, which is enough to keep the controls
  // hidden.
  Seconds(0.4);
  EXPECT_FALSE(Shown("Canvas/ButtonShot")) << "hidden until the flash has ended";
  Seconds(0.2);
  EXPECT_TRUE(Shown("Canvas/TopBar"));
  EXPECT_TRUE(Shown("Canvas/ButtonShot"));
  EXPECT_EQ(system->flashEffect->color.a, 0);
  // The flash object stays active when it ends; only its alpha of 0 makes it invisible.
  EXPECT_TRUE(system->flashEffect->GetObject().Active());
  EXPECT_TRUE(PreviewOpen());
}

// Every answer is followed by half a second of real time, so even SAVED at once waits.
TEST_F(ScreenshotSystemTest, ThePreviewWaitsForTheGallerysLastAnswer) {
  // The columns are the gallery's answer, how often it is asked, the number of half-second waits
  // and the final status. For NotSaved, 31 waits make 15.5 seconds before the preview opens.
  struct Case {
    GalleryAnswer answer;
    size_t asked;
    int waits;  // the 31st round gives up without asking, and waits too
    SaveStatus status;
  } cases[] = {
      {GalleryAnswer::Saved, 1, 1, SaveStatus::SAVED},
      {GalleryAnswer::Denied, 1, 1, SaveStatus::DENIED},
      {GalleryAnswer::NotSaved, 30, 31, SaveStatus::TIMEOUT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EnumName(c.status)));
    // Assigning a new gallery in place clears the list of added files, while the pointer given to
    // the runtime in SetUp stays valid.
    sim->gallery = SimGallery();
    sim->gallery.SetAnswer(c.answer);
    // The case before left the preview open, which would make the check for a closed one fail.
    system->panelScreenshot->SetActive(false);
    Capture();
    // Stops 0.1 second short of the last wait, so the two checks pin down the moment of opening
    // from both sides.
    Seconds(0.5 * c.waits - 0.1);
    EXPECT_FALSE(PreviewOpen());
    Seconds(0.1);
    EXPECT_TRUE(PreviewOpen());
    EXPECT_EQ(sim->gallery.Added().size(), c.asked);
    EXPECT_EQ(FindController<ScreenshotManager>()->status, c.status);
    EXPECT_TRUE(fs::exists(system->ImgPriviewUrl)) << "the file stays in the album";
    // Lets the one-second flash run out, so that the next case starts with its controls shown.
    Seconds(1.1);
  }
}

TEST_F(ScreenshotSystemTest, ShareSaveAndDeleteWithTheirMessages) {
  Capture();
  // Covers the half-second gallery wait and the whole flash, so the preview is open and nothing is
  // still running.
  Seconds(1.6);
  std::string path = system->ImgPriviewUrl;
  system->ButtonShareImage();
  EXPECT_EQ(sim->shareSheet.Shared(), std::vector<std::string>{path});
  EXPECT_TRUE(PreviewOpen()) << "sharing leaves the preview open";

  // The file was written at capture time; saving leaves it in place, closes the preview and shows
  // the message.
  system->ButtonSaveImage();
  EXPECT_FALSE(PreviewOpen());
  EXPECT_EQ(system->txtNotification->text, " Screenshot has been Saved");
  EXPECT_TRUE(system->panelNotification->Active());
  EXPECT_TRUE(fs::exists(path));

  // The second pass deletes a file that no longer exists and must end the same way, with the
  // preview closed and the same message. The panels are set back by hand because the first pass
  // changed them.
  for (int time = 0; time < 2; ++time) {
    SCOPED_TRACE(time == 0 ? "the file is there" : "the file is already gone");
    system->panelScreenshot->SetActive(true);
    system->panelNotification->SetActive(false);
    system->ButtonDeleteImage();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(PreviewOpen());
    EXPECT_EQ(system->txtNotification->text, " Screenshot has been Deleted");
    EXPECT_TRUE(system->panelNotification->Active());
  }
}

// A file where the album folder should be: the picture cannot be written.
TEST_F(ScreenshotSystemTest, APictureThatCannotBeStoredOpensNoPreviewAndSaysSo) {
  fs::create_directories(dir / "Persistent");
  // The temporary stream closes at the end of this statement, so the blocking file is on disk
  // before the capture starts.
  std::ofstream(dir / "Persistent/Orvanta_Selu") << "in the way";
  Capture();
  Seconds(1.6);
  EXPECT_FALSE(PreviewOpen());
  // Without a picture there is no flash, so the controls must come back by another way than the
  // flash's end.
  EXPECT_FALSE(system->flashEffect->GetObject().Active());
  EXPECT_EQ(system->txtNotification->text, " Screenshot could not be saved");
  EXPECT_TRUE(system->panelNotification->Active());
  EXPECT_TRUE(Shown("Canvas/TopBar"));
  EXPECT_TRUE(Shown("Canvas/ButtonShot"));
  EXPECT_TRUE(sim->gallery.Added().empty());
}

// Two presses before a frame fall in the same clock second and ask for the same name; the later
// file gets the suffix _2 instead of overwriting the first. One second on, the time reads 08 and
// no suffix is needed.
TEST_F(ScreenshotSystemTest, CapturesWithTheSameNameKeepEveryPicture) {
  system->ButtonScreenshot(0);
  system->ButtonScreenshot(0);
  Frames(1);
  Seconds(1);
  Capture();
  std::string stem = Album() + "OrvantaSelu_01-05-";
  EXPECT_TRUE(fs::exists(stem + "07_01-06-24.jpg"));
  EXPECT_TRUE(fs::exists(stem + "07_01-06-24_2.jpg"));
  EXPECT_TRUE(fs::exists(stem + "08_01-06-24.jpg")) << "a second later the name is free again";
  EXPECT_EQ(sim->gallery.Added().size(), 3u);
}

}  // namespace
}  // namespace orv

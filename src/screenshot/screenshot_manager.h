// The gallery screenshot saver: one shared instance in the scene that captures the screen at the
// end of a frame, encodes it as JPEG, writes it to the album folder, asks the device gallery to
// add it (at most 30 answers, each followed by half a second of real time) and then hands the
// path to the scene's ScreenshotSystem.
//
// Does not: hide or show anything, preview, share or delete; those are ScreenshotSystem's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace orv {

class ScreenshotSystem;

ORV_ENUM(SaveStatus, NOTSAVED, SAVED, DENIED, TIMEOUT)
ORV_ENUM(ImageType, IMAGE, SCREENSHOT)

class ScreenshotManager : public Component {
  ORV_COMPONENT(ScreenshotManager)

 public:
  static constexpr int kGalleryAnswers = 30;
  static constexpr double kAnswerWaitSeconds = 0.5;

  template <class V> void Reflect(V& v) {
    v.Field("screenshot", screenshot);
    v.Field("status", status);
  }

  // The scene's instance, or none.
  static ScreenshotManager* Instance();
  // "hh-mm-ss_dd-MM-yy": the hour on the 12-hour clock (01..12, no marker), two digits each.
  static std::string TimeText(const LocalDateTime& time);

  // An all-zero area is the whole screen. The file is named fileName + "_" + the local time as
  // "hh-mm-ss_dd-MM-yy" (12-hour clock) + "." + fileType, in the folder albumName.
  void SaveScreenshot(std::string fileName, std::string albumName, std::string fileType, Rect area);

  Ref<ScreenshotSystem> screenshot;
  SaveStatus status = SaveStatus::NOTSAVED;  // of the last save

 private:
  Task Capture(std::string fileName, std::string albumName, std::string fileType, Rect area);
  Task Save(std::vector<uint8_t> bytes, std::string path, ImageType type);
};

}  // namespace orv

#include "screenshot/screenshot_manager.h"

#include <cstdio>
#include <utility>

#include "platform/capture.h"
#include "platform/device.h"
#include "platform/file_system.h"
#include "platform/log.h"
#include "screenshot/screenshot_system.h"

namespace orv {

ORV_REGISTER_COMPONENT(ScreenshotManager);

namespace {

// The gallery's answers are the first three save statuses.
SaveStatus StatusOf(GalleryAnswer answer) { return static_cast<SaveStatus>(static_cast<int32_t>(answer)); }

// A capture never replaces an earlier picture of the same name (the same second, or the same
// reading of the 12-hour clock on one day): the later one is numbered from 2 before the extension.
std::string FreePath(const std::string& folder, const std::string& stem, const std::string& extension) {
  std::string path = folder + "/" + stem + extension;
  for (int n = 2; GetFiles().Exists(path); ++n) path = folder + "/" + stem + "_" + std::to_string(n) + extension;
  return path;
}

}  // namespace

ScreenshotManager* ScreenshotManager::Instance() { return FindController<ScreenshotManager>(); }

std::string ScreenshotManager::TimeText(const LocalDateTime& time) {
  int hour = time.hour % 12 == 0 ? 12 : time.hour % 12;
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d_%02d-%02d-%02d", hour, time.minute, time.second, time.day,
                time.month, time.year % 100);
  return text;
}

void ScreenshotManager::SaveScreenshot(std::string fileName, std::string albumName, std::string fileType, Rect area) {
  if (area.x == 0 && area.y == 0 && area.width == 0 && area.height == 0) {
    Vec2 screen = GetDevice().ScreenSize();
    area = {0, 0, screen.x, screen.y};
  }
  StartTask(*this, Capture(std::move(fileName), std::move(albumName), std::move(fileType), area));
}

// Every platform keeps its pictures in the album folder below the persistent data folder, so the
// preview, share and delete find them the same way everywhere.
Task ScreenshotManager::Capture(std::string fileName, std::string albumName, std::string fileType, Rect area) {
  co_await EndOfFrame();
  std::vector<uint8_t> jpeg;
  {
    CaptureResult shot = GetScreenCapture().ReadScreen(int(area.x), int(area.y), int(area.width), int(area.height));
    if (!shot.error.empty()) {
      Log("Screenshot: the screen could not be read: " + shot.error);
    } else {
      EncodeResult encoded = GetImageCodecs().EncodeJpeg(shot.image);
      if (!encoded.error.empty()) Log("Screenshot: " + encoded.error);
      jpeg = std::move(encoded.bytes);
    }
  }
  std::string folder = GetDevice().PrivateDataDir() + "/" + albumName;
  if (!GetFiles().DirectoryExists(folder))
    if (Status made = GetFiles().CreateDirectory(folder); !made) Log("Screenshot: " + folder + ": " + made.Error());
  std::string stem = fileName + "_" + TimeText(GetWallClock().Now());
  StartTask(*this, Save(std::move(jpeg), FreePath(folder, stem, "." + fileType), ImageType::SCREENSHOT));
}

Task ScreenshotManager::Save(std::vector<uint8_t> bytes, std::string path, ImageType type) {
  SaveStatus saving = SaveStatus::NOTSAVED;
  status = saving;
  if (bytes.empty()) {
    Log("Screenshot: nothing to store at " + path);
  } else if (Status written = GetFiles().WriteAllBytes(path, bytes); !written) {
    Log("Screenshot: " + path + ": " + written.Error());
  } else {
    for (int attempts = 1; saving == SaveStatus::NOTSAVED; ++attempts) {
      saving = attempts <= kGalleryAnswers ? StatusOf(GetGallery().AddImageToGallery(path)) : SaveStatus::TIMEOUT;
      status = saving;
      co_await RealSeconds(kAnswerWaitSeconds);
    }
    Log("Screenshot: " + std::string(EnumName(type)) + " " + path + " " + std::string(EnumName(saving)));
  }
  if (screenshot)
    screenshot->ScreenShotDone(path);
  else
    Log("Screenshot: the saver has no ScreenshotSystem to show " + path);
}

}  // namespace orv

/*
 * A button press hides the chosen area's controls, hands the capture to ScreenshotManager and
 * records the area; the rest waits until ScreenShotDone is called with the picture's path.
 * ImgPriviewUrl and numberTargetArea carry the state between these steps: the flash brings back
 * that area's controls, and sharing and deleting act on that path.
 */
#include "screenshot/screenshot_system.h"

#include <utility>

#include "app/message_panels.h"
#include "platform/capture.h"
#include "platform/device.h"
#include "platform/file_system.h"
#include "platform/log.h"
#include "screenshot/screenshot_manager.h"

namespace orv {

ORV_REGISTER_COMPONENT(ScreenshotSystem);

void ScreenshotSystem::OnSceneStart() {
  Vec2 screen = GetDevice().ScreenSize();
  // Width over height: a 1080 by 2160 screen gives 0.5.
  ComparizonSize = screen.x / screen.y;
  aspectRatioPreview->aspectRatio = ComparizonSize;
}

void ScreenshotSystem::ShowArea(int32_t area, bool shown) {
  if (area < 0 || size_t(area) >= listScreenshotArea.size()) {
    Log("Screenshot: no screen area " + std::to_string(area));
    return;
  }
  for (const Ref<Object>& object : listScreenshotArea[size_t(area)].listObjNotShow)
    if (object) object->SetActive(shown);
}

void ScreenshotSystem::ButtonScreenshot(int32_t numberPanelArea) {
  if (numberPanelArea < 0 || size_t(numberPanelArea) >= listScreenshotArea.size()) {
    Log("Screenshot: no screen area " + std::to_string(numberPanelArea));
    return;
  }
  ScreenshotManager* saver = ScreenshotManager::Instance();
  if (!saver) {
    Log("Screenshot: the scene has no ScreenshotManager");
    return;
  }
  // Hiding comes after both checks because the controls return only through ScreenShotDone;
  // returning early after this point would leave them hidden.
  ShowArea(numberPanelArea, false);
  saver->SaveScreenshot(LabelScreenshot, kAlbumName, "jpg", Rect{});
  numberTargetArea = numberPanelArea;
}

// A picture that was never stored has nothing to preview, keep or share: the controls come back
// and the user is told. One that cannot be decoded leaves the previous preview; the flash runs anyway.
void ScreenshotSystem::ScreenShotDone(std::string path) {
  // The parameter is moved from here, so everything below reads the member.
  ImgPriviewUrl = std::move(path);
  if (!GetFiles().Exists(ImgPriviewUrl)) {
    ShowArea(numberTargetArea, true);
    SendMessageNotification(Translate(kNotSavedMessage));
    return;
  }
  if (auto bytes = GetFiles().Read(ImgPriviewUrl)) {
    DecodeResult decoded = GetImageCodecs().Decode(*bytes);
    if (decoded.texture) {
      // Keeps the part after the last slash. Without a slash, npos + 1 wraps to 0 and the whole
      // path becomes the name.
      decoded.texture->name = ImgPriviewUrl.substr(ImgPriviewUrl.find_last_of('/') + 1);
      previewImage->texture = std::move(decoded.texture);
    } else {
      Log("Screenshot: " + ImgPriviewUrl + ": " + decoded.error);
    }
  }
  StartTask(*this, ScreenshotEffect());
}

Task ScreenshotSystem::ScreenshotEffect() {
  panelScreenshot->SetActive(true);
  flashEffect->GetObject().SetActive(true);
  // Alpha falls in whole steps of 255: at elapsed 0.5, 127.5 is cut to 127, which gives about
  // 0.498. The loop ends without drawing the final value, so full transparency is set after it.
  for (float elapsed = 0; elapsed < 1; elapsed += DeltaTime()) {
    int alpha = int(255 - 255 * elapsed);
    flashEffect->color = {1, 1, 1, float(alpha) / 255};
    co_await EndOfFrame();
  }
  flashEffect->color = {1, 1, 1, 0};
  // The controls return only now, so they stay hidden during the flash.
  ShowArea(numberTargetArea, true);
}

void ScreenshotSystem::ButtonSaveImage() {
  panelScreenshot->SetActive(false);
  SendMessageNotification(Translate(kSavedMessage));
}

void ScreenshotSystem::ButtonShareImage() {
  if (Status shared = GetShareSheet().Share(ImgPriviewUrl); !shared)
    Log("Screenshot: sharing " + ImgPriviewUrl + " failed: " + shared.Error());
}

void ScreenshotSystem::ButtonDeleteImage() {
  if (GetFiles().Exists(ImgPriviewUrl)) {
    Status deleted = GetFiles().Delete(ImgPriviewUrl);
    Log(deleted ? "Screenshot: deleted " + ImgPriviewUrl
                : "Screenshot: deleting " + ImgPriviewUrl + " failed: " + deleted.Error());
  }
  panelScreenshot->SetActive(false);
  SendMessageNotification(Translate(kDeletedMessage));
}

void ScreenshotSystem::SendMessageNotification(std::string message) {
  ShowNotification(*panelNotification, *txtNotification, std::move(message));
}

}  // namespace orv

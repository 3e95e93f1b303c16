// The screenshot tool: hides a screen area's controls for the capture, shows the stored picture
// in a preview with the screen's proportions after a one-second white flash, and keeps, shares
// or deletes it with its message.
//
// Does not: capture, encode, write or register the picture with the gallery; ScreenshotManager
// does, and calls ScreenShotDone when it has finished.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace orv {

class ScreenshotSystem : public Component {
  ORV_COMPONENT(ScreenshotSystem)

 public:
  static constexpr const char* kAlbumName = "Orvanta_Selu";
  static constexpr const char* kSavedMessage = " Screenshot has been Saved";
  static constexpr const char* kDeletedMessage = " Screenshot has been Deleted";
  static constexpr const char* kNotSavedMessage = " Screenshot could not be saved";

  struct ScreenshotComponent {
    std::string panelName;
    std::vector<Ref<Object>> listObjNotShow;  // hidden while the area is captured
    template <class V> void Reflect(V& v) {
      v.Field("panelName", panelName);
      v.Field("listObjNotShow", listObjNotShow);
    }
  };

  template <class V> void Reflect(V& v) {
    v.Field("LabelScreenshot", LabelScreenshot);
    v.Field("panelScreenshot", panelScreenshot);
    v.Field("panelInput", panelInput);
    v.Field("previewImage", previewImage);
    v.Field("flashEffect", flashEffect);
    v.Field("ImgPriviewUrl", ImgPriviewUrl);
    v.Field("numberTargetArea", numberTargetArea);
    v.Field("listScreenshotArea", listScreenshotArea);
    v.Field("panelNotification", panelNotification);
    v.Field("txtNotification", txtNotification);
    v.Field("aspectRatioPreview", aspectRatioPreview);
    v.Field("ComparizonSize", ComparizonSize);
    v.Handler("ButtonScreenshot", &ScreenshotSystem::ButtonScreenshot);
    v.Handler("ScreenShotDone", &ScreenshotSystem::ScreenShotDone);
    v.Handler("ButtonSaveImage", &ScreenshotSystem::ButtonSaveImage);
    v.Handler("ButtonShareImage", &ScreenshotSystem::ButtonShareImage);
    v.Handler("ButtonDeleteImage", &ScreenshotSystem::ButtonDeleteImage);
  }

  // Takes the screen's proportions for the preview.
  void OnSceneStart() override;

  void ButtonScreenshot(int32_t numberPanelArea);
  // The saver has finished with the picture at `path`, whether the gallery took it or not.
  void ScreenShotDone(std::string path);
  // Opens the preview with the flash, then brings the area's controls back.
  Task ScreenshotEffect();
  void ButtonSaveImage();
  void ButtonShareImage();
  void ButtonDeleteImage();

  std::string LabelScreenshot;
  Ref<Object> panelScreenshot;
  Ref<Object> panelInput;
  Ref<TextureImage> previewImage;
  Ref<TextureImage> flashEffect;
  std::string ImgPriviewUrl;
  int32_t numberTargetArea = 0;
  std::vector<ScreenshotComponent> listScreenshotArea;
  Ref<Object> panelNotification;
  Ref<Text> txtNotification;
  Ref<AspectKeeper> aspectRatioPreview;
  float ComparizonSize = 0;

 private:
  void ShowArea(int32_t area, bool shown);
  void SendMessageNotification(std::string message);
};

}  // namespace orv

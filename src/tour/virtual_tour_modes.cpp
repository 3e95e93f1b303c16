// The view modes of the tour controller: the device check, applying a mode to the interface and
// the VR device, the gyro and VR buttons with the VR tutorial, and the way out of the tour with
// its 5-second countdown in VR mode.
#include <cmath>
#include <string>

#include "content/virtual_tour_dlc_manager.h"
#include "platform/language.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/xr.h"
#include "tour/virtual_tour_manager.h"

namespace orv {
namespace {

Image* ImageOf(const Ref<Button>& button) { return button ? button->GetComponent<Image>() : nullptr; }

}  // namespace

void VirtualTourManager::CheckDevice() {
  Device& device = GetDevice();
  switch (device.Platform()) {
    case PlatformKind::Desktop:
      GyroEnable = false;
      ChangeColor(0.5f, ImageOf(btnGyro));
      break;
    case PlatformKind::Android:
    case PlatformKind::IOS: {
      GyroEnable = device.HasAccelerometer() && device.HasGyroscope();
      float alpha = GyroEnable ? 1.f : 0.5f;
      ChangeColor(alpha, ImageOf(btnGyro));
      ChangeColor(alpha, ImageOf(btnVirtualEye));
      break;
    }
  }
}

void VirtualTourManager::CheckVirtualTourMode() {
  struct ModeLook {
    bool gyroButton, layoutMenu, worldCanvas, worldMenuButton;
    std::string_view device;
    bool stereo, reticle;
    float gyroAlpha;
  };
  static constexpr ModeLook kLooks[] = {
      {true, true, false, false, "", false, false, 1.f},                  // TouchMode
      {false, true, false, false, kCardboardDevice, false, false, 0.5f},  // GyroMode
      {false, false, true, true, kCardboardDevice, true, true, 1.f},      // VirtualEyeMode
  };
  const ModeLook& look = kLooks[int(VirtualTourMode)];
  EndExitCountdown();
  btnGyro->interactable = look.gyroButton;
  panelLayoutVirtualTour->SetActive(look.layoutMenu);
  canvasWorldVirtual->SetActive(look.worldCanvas);
  btnWorldMenuVirtualEye->GetObject().SetActive(look.worldMenuButton);
  StartTask(*this, LoadXrDevice(std::string(look.device), look.stereo));
  VrRecticle->SetActive(look.reticle);
  ChangeColor(look.gyroAlpha, ImageOf(btnGyro));
}

Task VirtualTourManager::LoadXrDevice(std::string devicename, bool enable) {
  XrDevices& xr = GetXr();
  if (!SameDeviceName(xr.LoadedDeviceName(), devicename)) {
    // An unknown device is the XR layer's business; the switch below is set all the same.
    if (Status loaded = xr.LoadDevice(devicename); !loaded) Log("Tour: " + loaded.Error());
  }
  co_await NextFrame();
  GetXr().SetStereoEnabled(enable);
  HoldLandscape(GetXr().StereoEnabled());
}

void VirtualTourManager::HoldLandscape(bool stereo) {
  Device& device = GetDevice();
  if (stereo && !orientationBeforeVr_) {
    orientationBeforeVr_ = device.RequestedOrientation();
    device.RequestOrientation(ScreenOrientation::Landscape);
  } else if (!stereo && orientationBeforeVr_) {
    device.RequestOrientation(*orientationBeforeVr_);
    orientationBeforeVr_.reset();
  }
}

void VirtualTourManager::ButtonGyro() {
  if (!GyroEnable) {
    dlcManager->SendMessageNotification(Translate(kNotSupported));
    return;
  }
  VirtualTourMode = StatusMode::GyroMode;
  CheckVirtualTourMode();
  GetXr().Recentre();
}

void VirtualTourManager::ButtonVirtualEye() {
  if (GyroEnable || GetDevice().Platform() == PlatformKind::Desktop)
    panelTutorialVirtualEye->SetActive(true);
  else
    dlcManager->SendMessageNotification(Translate(kNotSupported));
}

void VirtualTourManager::ButtonTutorVirtualEye() {
  panelTutorialVirtualEye->SetActive(false);
  Reshow(panelFade);
  VirtualTourSystem->SetActive(false);
  VirtualTourMode = StatusMode::VirtualEyeMode;
  ButtonSelectVirtualTour(targetNoVirtual);
  VirtualTourSystem->SetActive(true);
  ButtonMovingRoom(targetNoRoom);
}

void VirtualTourManager::ButtonExitVirtualMode() {
  StopGazeCoroutine();
  if (exitCountdown_) {
    // One countdown at a time: a second exit only shows the running one again.
    panelWarning->SetActive(true);
    return;
  }
  TimeCountBackToMainMenu = 5;
  if (panelLayoutVirtualTour->Active()) {
    LeaveTour();
  } else {
    panelWarning->SetActive(true);
    btnWarning->interactable = false;
    txtWarning->text = Translate(kRemoveVrDevice, {{"seconds", "5"}});
    exitCountdown_ = StartTask(*this, CountingBackToMainMenu());
  }
  VirtualTourMode = GyroEnable ? StatusMode::GyroMode : StatusMode::TouchMode;
}

void VirtualTourManager::LeaveTour() {
  ResetSystem();
  Reshow(panelFade);
  panelVirtualTour->SetActive(false);
  panelLayoutVirtualTour->SetActive(false);
  canvasWorldVirtual->SetActive(false);
  VirtualTourSystem->SetActive(false);
  panelTutorialVirtualEye->SetActive(false);
  GetDevice().SetAutoRotateToLandscapeRight(true);
  panelMainMenu->SetActive(true);
  cameraMainMenu->GetObject().SetActive(true);
}

// A tour started or a mode applied while the countdown runs means the user stayed: the countdown
// ends without leaving, and its warning goes with it.
void VirtualTourManager::EndExitCountdown() {
  if (!exitCountdown_) return;
  StopTask(exitCountdown_);
  panelWarning->SetActive(false);
  btnWarning->interactable = true;
}

Task VirtualTourManager::CountingBackToMainMenu() {
  co_await LoadXrDevice("", false);
  while (TimeCountBackToMainMenu > 0) {
    btnWarning->interactable = false;
    txtWarning->text =
        Translate(kRemoveVrDevice, {{"seconds", std::to_string(int(std::trunc(TimeCountBackToMainMenu)))}});
    co_await Seconds(1);
    TimeCountBackToMainMenu -= 1;
  }
  LeaveTour();
  panelWarning->SetActive(false);
  btnWarning->interactable = true;
  DisableListButtonVirtualWorld();
}

}  // namespace orv

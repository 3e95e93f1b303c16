// The main menu: its layout by screen size, the device back key over the top-level screens, the quit question, button sounds, and the shared notification, choice and warning
// panels that every feature drives. It keeps no screen state of its own: which screen shows is
// read from the panels' active flags. Opening and closing the feature screens is the features'.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

namespace orv {

class ContactManager;
class InterOManager;
class LocationManager;
class PdfViewer;
class ScreenshotSystem;
class SitePlanManager;
class VirtualTourManager;

class MainMenuManager : public Component {
  ORV_COMPONENT(MainMenuManager)

 public:
  template <class V> void Reflect(V& v) {
    v.Field("interoManager", interoManager);
    v.Field("virtualManager", virtualManager);
    v.Field("ratioScreen", ratioScreen);
    v.Field("transCanvas", transCanvas);
    v.Field("transBanner", transBanner);
    v.Field("transBottom", transBottom);
    v.Field("layoutListButtonMainMenu", layoutListButtonMainMenu);
    v.Field("widthDevice", widthDevice);
    v.Field("heightDevice", heightDevice);
    v.Field("panelMainMenu", panelMainMenu);
    v.Field("objCameraMenu", objCameraMenu);
    v.Field("panelInterO", panelInterO);
    v.Field("panelVirtual360", panelVirtual360);
    v.Field("panelWarning", panelWarning);
    v.Field("panelChoice", panelChoice);
    v.Field("txtChoice", txtChoice);
    v.Field("targetButtonChoice", targetButtonChoice);
    v.Field("btnYesQuitApplication", btnYesQuitApplication);
    v.Field("panelNotification", panelNotification);
    v.Field("txtNotification", txtNotification);
    v.Field("soundClip", soundClip);
    v.Field("audioSource", audioSource);
    v.Field("screenshotSystem", screenshotSystem);
    v.Field("pdfViewer", pdfViewer);
    v.Field("sitePlanManager", sitePlanManager);
    v.Field("contactManager", contactManager);
    v.Field("locationManager", locationManager);
    v.Handler("ButtonNoChoice", &MainMenuManager::ButtonNoChoice);
    v.Handler("ButtonQuitApplication", &MainMenuManager::ButtonQuitApplication);
    v.Handler("ButtonYesQuitApplication", &MainMenuManager::ButtonYesQuitApplication);
    v.Handler("ButtonCloseWarning", &MainMenuManager::ButtonCloseWarning);
    v.Handler("FeatureOnProgress", &MainMenuManager::FeatureOnProgress);
    v.Handler("PlaySound", &MainMenuManager::PlaySound);
    v.Handler("CheckDevice", &MainMenuManager::CheckDevice);
  }

  void OnSceneStart() override;
  // The back key.
  void OnFrame() override;

  // Closes the choice panel and hides the confirm button that asked; `targetButtonChoice`
  // keeps naming it.
  void ButtonNoChoice();
  void ButtonQuitApplication();
  void ButtonYesQuitApplication();
  // The warning panel's dismiss button.
  void ButtonCloseWarning();
  void FeatureOnProgress();
  // Cuts off a sound that is playing; an index outside `soundClip` is logged and ignored.
  void PlaySound(int32_t number);
  // Lays the menu out for the canvas size; runs once at scene start.
  void CheckDevice();

  Ref<InterOManager> interoManager;
  Ref<VirtualTourManager> virtualManager;
  Ref<AspectKeeper> ratioScreen;
  Ref<PanelRect> transCanvas;
  Ref<PanelRect> transBanner;
  Ref<PanelRect> transBottom;
  Ref<GridLayout> layoutListButtonMainMenu;
  float widthDevice = 0;
  float heightDevice = 0;
  Ref<Object> panelMainMenu;
  Ref<Object> objCameraMenu;
  Ref<Object> panelInterO;
  Ref<Object> panelVirtual360;
  Ref<Object> panelWarning;
  Ref<Object> panelChoice;
  Ref<Text> txtChoice;
  Ref<Button> targetButtonChoice;
  Ref<Button> btnYesQuitApplication;
  Ref<Object> panelNotification;
  Ref<Text> txtNotification;
  std::vector<std::shared_ptr<AudioClip>> soundClip;
  Ref<AudioPlayer> audioSource;
  // The screenshot preview, which the back key closes before anything else.
  Ref<ScreenshotSystem> screenshotSystem;
  Ref<PdfViewer> pdfViewer;  // the brochure shown in the app lies over the menu
  // The site plan's screens, Contact and Location; each goes back where it was opened from.
  Ref<SitePlanManager> sitePlanManager;
  Ref<ContactManager> contactManager;
  Ref<LocationManager> locationManager;

 private:
  void SendMessageNotification(std::string message);
  void UseFlexibleGrid(float cell, Vec2 spacing);
};

}  // namespace orv

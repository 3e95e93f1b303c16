// The tour controller: the tour catalogue (tours, rooms, move buttons, package descriptions and
// the buttons that stand for each tour), the selection and start of a tour and the move to a room,
// the three view modes with the VR device and the exit countdown, gaze selection with its 3-second
// dwell, and the layout and world menus with their animations.
//
// Does not: download, load or delete tour packages (VirtualTourDlcManager), steer the camera
// (VirtualTourInput), or turn the reticle's ray into pointer events (the platform's GazePointer).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/language.h"
#include "platform/device.h"
#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "tour/tour_plan_sheet.h"

namespace orv {

class MainMenuManager;
class VirtualTourDlcManager;
class VirtualTourInput;
class VirtualTourPlan;

// Decides what VirtualTourInput does each frame: TouchMode turns and zooms by finger, GyroMode
// copies the head pose to the camera, and VirtualEyeMode leaves the camera alone.
ORV_ENUM(StatusMode, TouchMode, GyroMode, VirtualEyeMode)

// What the running gaze task does when its dwell time has passed.
ORV_ENUM(StatusGaze, SelectRoom, SelectListVirtualTour, SelectVirtualTour, SelectDeleteBundle, SelectConfirmDownload,
         SelectConfirmDelete, SelectCancelConfirm, SelectCloseMenu, SelectExitVirtual, SelectMenuVirtual,
         SelectPlanRoom)

class VirtualTourManager : public Component {
  ORV_COMPONENT(VirtualTourManager)

 public:
  static constexpr const char* kNotSupported = UserText(" Your device not supported for this feature ");
  static constexpr const char* kRemoveVrDevice = UserText("Please remove your VR device, \n Back to main menu in {seconds}");
  static constexpr double kGazeDwellSeconds = 3;
  static constexpr double kPopInSeconds = 0.4;
  static constexpr float kListSlideSeconds = 0.5f;
  static constexpr float kListOpenMargin = 30;

  // One move button of a room. Its position in moveRoom is the number gaze handlers receive, while
  // noRoom is where it leads: if moveRoom[1] has noRoom 3, gazing at button 1 ends in
  // ButtonMovingRoom(3).
  struct MovingRoomVirtual {
    std::string nameTargetRoom;
    // Index into the same tour's listRoom; ChangeMat asserts that it exists.
    int32_t noRoom = 0;
    Ref<Button> btnMoveRoom;
    // The gaze progress image, shown while the gaze dwells on this button. It may be none.
    Ref<Object> objWorldLoading;
    template <class V> void Reflect(V& v) {
      v.Field("nameTargetRoom", nameTargetRoom);
      v.Field("noRoom", noRoom);
      v.Field("btnMoveRoom", btnMoveRoom);
      v.Field("objWorldLoading", objWorldLoading);
    }
  };

  struct RoomVirtual {
    std::string roomName;
    Ref<Object> objListButtonMoveRoom;
    std::vector<std::shared_ptr<Texture>> texRoom = std::vector<std::shared_ptr<Texture>>(2);
    std::vector<MovingRoomVirtual> moveRoom;
    std::shared_ptr<Texture> texDepth;  // 16-bit depth in millimetres; none: no measuring here
    template <class V> void Reflect(V& v) {
      v.Field("roomName", roomName);
      v.Field("objListButtonMoveRoom", objListButtonMoveRoom);
      v.Field("texRoom", texRoom);
      v.Field("moveRoom", moveRoom);
      v.Field("texDepth", texDepth);
    }
  };

  // Package description, used when the tour's isThisDlc is set.
  struct DlcVirtual {
    std::string BundleName;
    // Both paths are overwritten from BundleName by SetVirtual at scene start, so values stored in
    // a scene do not last for package tours.
    std::string targetPathDeviceBundle;
    std::string targetPathServerBundle;
    template <class V> void Reflect(V& v) {
      v.Field("BundleName", BundleName);
      v.Field("targetPathDeviceBundle", targetPathDeviceBundle);
      v.Field("targetPathServerBundle", targetPathServerBundle);
    }
  };

  // Every part may be none and is then skipped by the button-state updates.
  struct LayoutButtonVirtualTour {
    Ref<Object> objIconDownload;
    Ref<Object> objIconLoadingDownload;
    Ref<PanelGroup> ImgProgressDownload;
    // Its interactable flag also governs gaze: on the world button, OnGazeButtonSelectVirtualTour
    // ignores the tour if this is none or not interactable.
    Ref<Button> btnDownload;
    Ref<Object> objButtonDelete;
    template <class V> void Reflect(V& v) {
      v.Field("objIconDownload", objIconDownload);
      v.Field("objIconLoadingDownload", objIconLoadingDownload);
      v.Field("ImgProgressDownload", ImgProgressDownload);
      v.Field("btnDownload", btnDownload);
      v.Field("objButtonDelete", objButtonDelete);
    }
  };

  struct WorldButtonVirtualTour : LayoutButtonVirtualTour {
    Ref<Object> objIconLoadingDelete;  // the delete button's gaze progress image
    template <class V> void Reflect(V& v) {
      // This Reflect hides the base one, so the base has to be called by name or its five fields
      // would not be visited.
      LayoutButtonVirtualTour::Reflect(v);
      v.Field("objIconLoadingDelete", objIconLoadingDelete);
    }
  };

  struct VirtualTour {
    std::string VirtualTourName;
    Ref<Object> objMoveRoomVirtualTour;  // present exactly when the tour can be shown
    std::vector<RoomVirtual> listRoom;
    std::vector<LayoutButtonVirtualTour> listButtonLayout;
    WorldButtonVirtualTour listButtonWorld;
    bool isThisDlc = false;
    DlcVirtual dlcVirtual;
    Ref<TourPlanSheet> planSheet;  // the tour's floor plan; none or empty: no plan
    template <class V> void Reflect(V& v) {
      v.Field("VirtualTourName", VirtualTourName);
      v.Field("objMoveRoomVirtualTour", objMoveRoomVirtualTour);
      v.Field("listRoom", listRoom);
      v.Field("listButtonLayout", listButtonLayout);
      v.Field("listButtonWorld", listButtonWorld);
      v.Field("isThisDlc", isThisDlc);
      v.Field("dlcVirtual", dlcVirtual);
      v.Field("planSheet", planSheet);
    }
  };

  // One line per authored field and handler, in declaration order.
  template <class V> void Reflect(V& v) {
    v.Field("listVirtualTour", listVirtualTour);
    v.Field("dlcManager", dlcManager);
    v.Field("inputVirtualManager", inputVirtualManager);
    v.Field("mainManager", mainManager);
    v.Field("panelMainMenu", panelMainMenu);
    v.Field("cameraMainMenu", cameraMainMenu);
    v.Field("VirtualTourSystem", VirtualTourSystem);
    v.Field("panelVirtualTour", panelVirtualTour);
    v.Field("panelFade", panelFade);
    v.Field("cameraVirtualTour", cameraVirtualTour);
    v.Field("transListVirtualTour", transListVirtualTour);
    v.Field("GyroEnable", GyroEnable);
    v.Field("btnGyro", btnGyro);
    v.Field("VrRecticle", VrRecticle);
    v.Field("panelTutorialVirtualEye", panelTutorialVirtualEye);
    v.Field("btnVirtualEye", btnVirtualEye);
    v.Field("TimeCountBackToMainMenu", TimeCountBackToMainMenu);
    v.Field("targetNoVirtual", targetNoVirtual);
    v.Field("targetNoRoom", targetNoRoom);
    v.Field("VirtualTourMode", VirtualTourMode);
    v.Field("objVirtualSphere", objVirtualSphere);
    v.Field("listMaterialSphere", listMaterialSphere);
    v.Field("panelLayoutVirtualTour", panelLayoutVirtualTour);
    v.Field("panelBackgroundMenuList", panelBackgroundMenuList);
    v.Field("rectransLayoutMenuListVirtual", rectransLayoutMenuListVirtual);
    v.Field("rectransEndPostionLayoutMenuListVirtual", rectransEndPostionLayoutMenuListVirtual);
    v.Field("rectransCoverLayoutMenuListVirtual", rectransCoverLayoutMenuListVirtual);
    v.Field("cvsGroupLayoutMenuListVirtual", cvsGroupLayoutMenuListVirtual);
    v.Field("imgIndicatorLayoutMenuListVirtual", imgIndicatorLayoutMenuListVirtual);
    v.Field("txtLayoutLabelMenuListVirtual", txtLayoutLabelMenuListVirtual);
    v.Field("btnLayoutMenuListVirtual", btnLayoutMenuListVirtual);
    v.Field("currentMovingLayoutMenu", currentMovingLayoutMenu);
    v.Field("canvasWorldVirtual", canvasWorldVirtual);
    v.Field("panelWorldMenuVirtualEye", panelWorldMenuVirtualEye);
    v.Field("targetImageWorldLoading", targetImageWorldLoading);
    v.Field("btnWorldMenuVirtualEye", btnWorldMenuVirtualEye);
    v.Field("btnWorldMenuListVirtual", btnWorldMenuListVirtual);
    v.Field("btnWorldCloseMenu", btnWorldCloseMenu);
    v.Field("btnWorldExitVirtual", btnWorldExitVirtual);
    v.Field("btnFirstListVirtual", btnFirstListVirtual);
    v.Field("PanelWorldMenuChoice", PanelWorldMenuChoice);
    v.Field("btnWorldNoChoice", btnWorldNoChoice);
    v.Field("corouGaze", corouGaze);
    v.Field("statusgaze", statusgaze);
    v.Field("panelWarning", panelWarning);
    v.Field("txtWarning", txtWarning);
    v.Field("btnWarning", btnWarning);
    v.Field("planVirtualTour", planVirtualTour);

    v.Handler("UpdateLayoutButtonVirtualTour", &VirtualTourManager::UpdateLayoutButtonVirtualTour);
    v.Handler("UpdateWorldButtonVirtualTour", &VirtualTourManager::UpdateWorldButtonVirtualTour);
    v.Handler("ButtonSelectVirtualTour", &VirtualTourManager::ButtonSelectVirtualTour);
    v.Handler("ButtonStartVirtualTour", &VirtualTourManager::ButtonStartVirtualTour);
    v.Handler("StartVirtualTour", &VirtualTourManager::StartVirtualTour);
    v.Handler("ButtonMovingRoom", &VirtualTourManager::ButtonMovingRoom);
    v.Handler("ChangeMat", &VirtualTourManager::ChangeMat);
    v.Handler("SetOffObject", &VirtualTourManager::SetOffObject);
    v.Handler("SetActiveObject", &VirtualTourManager::SetActiveObject);
    v.Handler("ResetSystem", &VirtualTourManager::ResetSystem);
    v.Handler("SetVirtual", &VirtualTourManager::SetVirtual);
    v.Handler("StopGazeCoroutine", &VirtualTourManager::StopGazeCoroutine);

    v.Handler("CheckDevice", &VirtualTourManager::CheckDevice);
    v.Handler("CheckVirtualTourMode", &VirtualTourManager::CheckVirtualTourMode);
    v.Handler("ButtonGyro", &VirtualTourManager::ButtonGyro);
    v.Handler("ButtonVirtualEye", &VirtualTourManager::ButtonVirtualEye);
    v.Handler("ButtonTutorVirtualEye", &VirtualTourManager::ButtonTutorVirtualEye);
    v.Handler("ButtonExitVirtualMode", &VirtualTourManager::ButtonExitVirtualMode);

    v.Handler("OnGazeButtonSelectRoom", &VirtualTourManager::OnGazeButtonSelectRoom);
    v.Handler("OnGazeButtonListVirtual", &VirtualTourManager::OnGazeButtonListVirtual);
    v.Handler("OnGazeButtonSelectVirtualTour", &VirtualTourManager::OnGazeButtonSelectVirtualTour);
    v.Handler("OnGazeButtonDeleteBundle", &VirtualTourManager::OnGazeButtonDeleteBundle);
    v.Handler("OnGazeButtonYesdownload", &VirtualTourManager::OnGazeButtonYesdownload);
    v.Handler("OnGazeButtonYesDelete", &VirtualTourManager::OnGazeButtonYesDelete);
    v.Handler("OnGazeButtonNoConfirm", &VirtualTourManager::OnGazeButtonNoConfirm);
    v.Handler("OnGazeButtonCloseMenuVirtualEye", &VirtualTourManager::OnGazeButtonCloseMenuVirtualEye);
    v.Handler("OnGazeButtonExitVirtual", &VirtualTourManager::OnGazeButtonExitVirtual);
    v.Handler("OnGazeButtonMenuVirtualEye", &VirtualTourManager::OnGazeButtonMenuVirtualEye);
    v.Handler("OnGazeButtonPlanRoom", &VirtualTourManager::OnGazeButtonPlanRoom);
    v.Handler("OnGazePointerExit", &VirtualTourManager::OnGazePointerExit);

    v.Handler("ButtonMenuListVirtualLayout", &VirtualTourManager::ButtonMenuListVirtualLayout);
    v.Handler("ButtonMenuVirtualEye", &VirtualTourManager::ButtonMenuVirtualEye);
    v.Handler("ButtonCloseMenuVirtualEye", &VirtualTourManager::ButtonCloseMenuVirtualEye);
    v.Handler("ButtonMenuListVirtualWorld", &VirtualTourManager::ButtonMenuListVirtualWorld);
    v.Handler("DisableListButtonVirtualWorld", &VirtualTourManager::DisableListButtonVirtualWorld);
    v.Handler("SetPositionCanvasMenuVirtualMenu", &VirtualTourManager::SetPositionCanvasMenuVirtualMenu);
  }

  // Before other start-up: the tour list closed, the tour screens hidden, the device checked.
  void OnCreate() override;
  // After every controller's first phase: the package tours' paths and loads.
  void OnSceneStart() override { SetVirtual(); }

  // The package states of a tour's buttons, as the two update operations take them.
  struct ButtonState {
    // The constants below fill these members by position, and four of the five are bools, so a
    // changed order would still compile but give the buttons wrong states.
    float alpha;
    bool iconDownload, iconLoading, interactable, deleteShown;
  };
  // Dimmed with the download icon, yet pressable, because pressing it is how the download is asked
  // for.
  static constexpr ButtonState kNotOnDevice{0.5f, true, false, true, false};
  // Dimmed with the loading icon and not pressable, which also keeps gaze from selecting the tour.
  static constexpr ButtonState kDownloading{0.5f, false, true, false, false};
  // Full alpha with no icon: pressing starts the tour, and this is the one state that offers
  // deletion.
  static constexpr ButtonState kReady{1, false, false, true, true};

  // ---- catalogue, selection and start ----
  // Both button kinds of the tour.
  void SetButtonState(int32_t noVirtual, const ButtonState& state);
  // The flags follow ButtonState's order: the two icons shown or not, the button interactable or
  // not, the delete button shown or not.
  void UpdateLayoutButtonVirtualTour(int32_t noVirtual, float alpha, bool ImgDownload, bool IconLoadingDownload,
                                     bool btnDownload, bool ButtonDelete);
  void UpdateWorldButtonVirtualTour(int32_t noVirtual, float alpha, bool ImgDownload, bool IconLoadingDownload,
                                    bool btnDownload, bool ButtonDelete);
  // Shared by the layout and world buttons. For a tour that still needs its package it requests
  // the download and leaves the current tour selected.
  void ButtonSelectVirtualTour(int32_t noVirtual);
  // The main menu's tour entry: always tour 4, room 0.
  void ButtonStartVirtualTour();
  // Does not check that the package is loaded; both selection methods ask TourNeedsDownload first.
  // They also call CheckVirtualTourMode afterwards, which this method leaves to them.
  void StartVirtualTour(int32_t noVirtual);
  // The number refers to the tour in targetNoVirtual, so a caller that changes tours sets that
  // field first.
  void ButtonMovingRoom(int32_t noRoom);
  // Replays the fade and changes the sphere's textures but leaves targetNoVirtual and targetNoRoom
  // alone, so calling it alone would show one room with the buttons of another.
  void ChangeMat(int32_t noVirtual, int32_t noRoom);
  void SetOffObject();
  void SetActiveObject();
  // Closes the menus, hides the sphere and all move buttons and turns the camera to the front. The
  // view mode, targetNoVirtual and targetNoRoom are kept. It leaves nothing of the tour visible on
  // the sphere, so SetActiveObject has to follow.
  void ResetSystem();
  // Keeps the colour and sets its alpha.
  static void ChangeColor(float alpha, Image* img);
  // Starts one load task for each package already on the device, without waiting for any of them,
  // so several can be under way at once.
  void SetVirtual();
  void StopGazeCoroutine();
  // A package tour counts as loaded while its move-room object exists.
  bool TourNeedsDownload(int32_t noVirtual) const;

  // ---- view modes, VR device and exit ----
  void CheckDevice();
  // Callers store the new VirtualTourMode first and then call this, as ButtonStartVirtualTour and
  // VirtualTourInput::PanelInputTouch do.
  void CheckVirtualTourMode();
  // The name is taken by value so that the coroutine has its own copy; a reference could outlive
  // the caller's string across a suspension.
  Task LoadXrDevice(std::string devicename, bool enable);
  void ButtonGyro();
  void ButtonVirtualEye();
  void ButtonTutorVirtualEye();
  void ButtonExitVirtualMode();
  Task CountingBackToMainMenu();

  // ---- gaze selection ----
  void OnGazeButtonSelectRoom(int32_t noMovingRoom);
  void OnGazeButtonListVirtual();
  void OnGazeButtonSelectVirtualTour(int32_t noVirtual360);
  void OnGazeButtonDeleteBundle(int32_t noVirtual360);
  void OnGazeButtonYesdownload();
  void OnGazeButtonYesDelete();
  void OnGazeButtonNoConfirm();
  void OnGazeButtonCloseMenuVirtualEye();
  void OnGazeButtonExitVirtual();
  void OnGazeButtonMenuVirtualEye();
  // A room on the world plan (VR mode only): walks there after the dwell, as a plan tap does.
  void OnGazeButtonPlanRoom(int32_t noRoom);
  void OnGazePointerExit();
  Task OnGazeWaiting(int32_t noVirtual360, int32_t noMovingRoom);

  // ---- menus and animations ----
  void ButtonMenuListVirtualLayout();
  Task MovingPanelLayoutMenu(float time, float startPointy, float finalpointy, float startalpha, float finalalpha);
  void ButtonMenuVirtualEye();
  void ButtonCloseMenuVirtualEye();
  void ButtonMenuListVirtualWorld();
  Task EnableListButtonVirtualWorld();
  void DisableListButtonVirtualWorld();
  // The Ref is passed by value, so the coroutine holds its own across suspensions.
  Task AnimVirtualScaling(Ref<Transform> targetpanel);
  void SetPositionCanvasMenuVirtualMenu();

  // Asserts that the number is in the list, so callers must pass a valid tour number.
  VirtualTour& Tour(int32_t noVirtual);
  const VirtualTour& Tour(int32_t noVirtual) const;

  std::vector<VirtualTour> listVirtualTour;
  Ref<VirtualTourDlcManager> dlcManager;
  Ref<VirtualTourInput> inputVirtualManager;
  Ref<MainMenuManager> mainManager;
  Ref<Object> panelMainMenu;
  Ref<Camera> cameraMainMenu;
  Ref<Object> VirtualTourSystem;
  Ref<Object> panelVirtualTour;
  Ref<Object> panelFade;
  Ref<Camera> cameraVirtualTour;
  Ref<Transform> transListVirtualTour;
  bool GyroEnable = false;
  Ref<Button> btnGyro;
  Ref<Object> VrRecticle;
  Ref<Object> panelTutorialVirtualEye;
  Ref<Button> btnVirtualEye;
  float TimeCountBackToMainMenu = 0;
  int32_t targetNoVirtual = 0;
  int32_t targetNoRoom = 0;
  StatusMode VirtualTourMode = StatusMode::TouchMode;
  Ref<Object> objVirtualSphere;
  std::vector<std::shared_ptr<Material>> listMaterialSphere = std::vector<std::shared_ptr<Material>>(2);
  Ref<Object> panelLayoutVirtualTour;
  Ref<Object> panelBackgroundMenuList;
  Ref<PanelRect> rectransLayoutMenuListVirtual;
  Ref<PanelRect> rectransEndPostionLayoutMenuListVirtual;
  Ref<PanelRect> rectransCoverLayoutMenuListVirtual;
  Ref<PanelGroup> cvsGroupLayoutMenuListVirtual;
  Ref<Image> imgIndicatorLayoutMenuListVirtual;
  Ref<Text> txtLayoutLabelMenuListVirtual;
  Ref<Button> btnLayoutMenuListVirtual;
  TaskHandle currentMovingLayoutMenu;
  Ref<Object> canvasWorldVirtual;
  Ref<Object> panelWorldMenuVirtualEye;
  Ref<Object> targetImageWorldLoading;
  Ref<Button> btnWorldMenuVirtualEye;
  Ref<Button> btnWorldMenuListVirtual;
  Ref<Button> btnWorldCloseMenu;
  Ref<Button> btnWorldExitVirtual;
  Ref<Button> btnFirstListVirtual;
  Ref<Object> PanelWorldMenuChoice;
  Ref<Button> btnWorldNoChoice;
  TaskHandle corouGaze;
  StatusGaze statusgaze = StatusGaze::SelectRoom;
  Ref<Object> panelWarning;
  Ref<Text> txtWarning;
  Ref<Button> btnWarning;
  Ref<VirtualTourPlan> planVirtualTour;  // the floor plan of the tour shown; may be none

 private:
  // Uses the panel without testing it, so unlike the optional button parts it must be set.
  static void Reshow(const Ref<Object>& panel);
  void SetTourListY(float y);
  void LeaveTour();
  void EndExitCountdown();
  // Asks the device for landscape while stereo is on, and back for the orientation asked for
  // before, once it is off.
  void HoldLandscape(bool stereo);
  // Pointer enter of a gazed control: shows its progress image and starts the dwell.
  void BeginGaze(Object* progressImage, StatusGaze action, int32_t noVirtual360, int32_t noMovingRoom);
  void PerformGaze(int32_t noVirtual360, int32_t noMovingRoom);
  // Move button `noMovingRoom` of the current room of the current tour; none (logged) past its list.
  MovingRoomVirtual* CurrentMove(int32_t noMovingRoom);
  void PopIn(Transform& target);

  // While it is set BeginGaze returns at once, so no new gaze can start during the countdown.
  TaskHandle exitCountdown_;  // the VR exit countdown while it runs
  std::optional<ScreenOrientation> orientationBeforeVr_;  // while landscape is held
};

}  // namespace orv

// The catalogue side of the tour controller: scene start, the package tours' button states, the
// selection and start of a tour and the move to a room.
#include "tour/virtual_tour_manager.h"

#include <cassert>

#include "app/main_menu_manager.h"
#include "content/virtual_tour_dlc_manager.h"
#include "platform/device.h"
#include "tour/virtual_tour_input.h"
#include "tour/virtual_tour_plan.h"

namespace orv {
namespace {

void SetActiveIf(const Ref<Object>& object, bool active) {
  if (object) object->SetActive(active);
}

// Touches only the parts that both button kinds share, each of which may be none. A world button's
// objIconLoadingDelete is left alone, as gaze code drives it.
template <class B>
void UpdateButton(const B& button, float alpha, bool iconDownload, bool iconLoading, bool interactable,
                  bool deleteShown) {
  SetActiveIf(button.objIconDownload, iconDownload);
  SetActiveIf(button.objIconLoadingDownload, iconLoading);
  if (button.ImgProgressDownload) button.ImgProgressDownload->alpha = alpha;
  if (button.btnDownload) button.btnDownload->interactable = interactable;
  SetActiveIf(button.objButtonDelete, deleteShown);
}

}  // namespace

ORV_REGISTER_COMPONENT(VirtualTourManager);

// The caller must pass a number within the list; the assert is the only check. The reference
// points into listVirtualTour and does not survive a change of its size.
VirtualTourManager::VirtualTour& VirtualTourManager::Tour(int32_t noVirtual) {
  assert(noVirtual >= 0 && size_t(noVirtual) < listVirtualTour.size() && "no tour with that number in listVirtualTour");
  return listVirtualTour[size_t(noVirtual)];
}

const VirtualTourManager::VirtualTour& VirtualTourManager::Tour(int32_t noVirtual) const {
  // The cast keeps the range check in one place, and the other overload changes nothing.
  return const_cast<VirtualTourManager*>(this)->Tour(noVirtual);
}

// Off and on again, so that its appear animation plays over the change.
void VirtualTourManager::Reshow(const Ref<Object>& panel) {
  panel->SetActive(false);
  panel->SetActive(true);
}

bool VirtualTourManager::TourNeedsDownload(int32_t noVirtual) const {
  const VirtualTour& tour = Tour(noVirtual);
  // A built-in tour gives false even when it has no move-room object; a package tour gives true
  // until that object is set.
  return tour.isThisDlc && !tour.objMoveRoomVirtualTour;
}

void VirtualTourManager::OnCreate() {
  SetTourListY(0);
  panelVirtualTour->SetActive(false);
  // ButtonSelectVirtualTour later reads this object's active state to tell whether a tour is
  // already open.
  VirtualTourSystem->SetActive(false);
  panelLayoutVirtualTour->SetActive(false);
  canvasWorldVirtual->SetActive(false);
  CheckDevice();
}

void VirtualTourManager::SetTourListY(float y) { rectransLayoutMenuListVirtual->offset.y = y; }

// Stores both paths for each package tour before anything else uses them, then either starts
// loading the package or marks it as absent. Built-in tours are skipped and keep their authored
// button states.
void VirtualTourManager::SetVirtual() {
  for (size_t n = 0; n < listVirtualTour.size(); ++n) {
    VirtualTour& tour = listVirtualTour[n];
    if (!tour.isThisDlc) continue;
    DlcVirtual& dlc = tour.dlcVirtual;
    dlc.targetPathDeviceBundle = dlcManager->SetPathDevice(dlc.BundleName);
    dlc.targetPathServerBundle = dlcManager->SetPathServer(dlc.BundleName);
    if (dlcManager->CheckBundle(dlc.targetPathDeviceBundle)) {
      // Each load is a task of its own and is not waited for, so several packages may be loading
      // at once. The index goes along as the tour number.
      StartTask(*this, dlcManager->LoadBundle(dlc.targetPathDeviceBundle, dlc.BundleName, int32_t(n)));
    } else {
      // The button stays pressable at half alpha, because pressing it is how the download is asked
      // for.
      SetButtonState(int32_t(n), kNotOnDevice);
    }
  }
}

// Gives both button kinds the same five values. With kDownloading, for instance, they get alpha
// 0.5, the loading icon, no press and no delete button.
void VirtualTourManager::SetButtonState(int32_t noVirtual, const ButtonState& state) {
  UpdateLayoutButtonVirtualTour(noVirtual, state.alpha, state.iconDownload, state.iconLoading, state.interactable,
                                state.deleteShown);
  UpdateWorldButtonVirtualTour(noVirtual, state.alpha, state.iconDownload, state.iconLoading, state.interactable,
                               state.deleteShown);
}

void VirtualTourManager::UpdateLayoutButtonVirtualTour(int32_t noVirtual, float alpha, bool ImgDownload,
                                                       bool IconLoadingDownload, bool btnDownload, bool ButtonDelete) {
  // A tour may have several layout buttons, or none, but it has exactly one world button.
  for (const LayoutButtonVirtualTour& button : Tour(noVirtual).listButtonLayout)
    UpdateButton(button, alpha, ImgDownload, IconLoadingDownload, btnDownload, ButtonDelete);
}

void VirtualTourManager::UpdateWorldButtonVirtualTour(int32_t noVirtual, float alpha, bool ImgDownload,
                                                      bool IconLoadingDownload, bool btnDownload, bool ButtonDelete) {
  UpdateButton(Tour(noVirtual).listButtonWorld, alpha, ImgDownload, IconLoadingDownload, btnDownload, ButtonDelete);
}

void VirtualTourManager::ButtonStartVirtualTour() {
  targetNoVirtual = 4;
  targetNoRoom = 0;
  // The mode is chosen before CheckVirtualTourMode runs at the end, on the download path as well
  // as on the start path.
  VirtualTourMode = GyroEnable ? StatusMode::GyroMode : StatusMode::TouchMode;
  if (TourNeedsDownload(4)) {
    // A download already under way is not asked for a second time.
    if (!dlcManager->Downloading(4)) dlcManager->ButtonDownloadBundleLayout(4);
  } else
    StartVirtualTour(4);
  CheckVirtualTourMode();
}

// Serves both a press and a finished gaze. A tour not yet loaded leads to a download request, a
// loaded one replaces the open tour, and with no tour open the whole tour screen is started.
void VirtualTourManager::ButtonSelectVirtualTour(int32_t noVirtual) {
  StopGazeCoroutine();
  targetNoRoom = 0;
  if (TourNeedsDownload(noVirtual)) {
    // A tour on its way is neither asked for again nor shown before it is loaded.
    if (dlcManager->Downloading(noVirtual)) {
    } else if (canvasWorldVirtual->Active()) {
      // The active world canvas decides where the request is made: there in VR, otherwise in the
      // layout.
      dlcManager->ButtonDownloadBundleWorld(noVirtual);
    } else {
      dlcManager->ButtonDownloadBundleLayout(noVirtual);
    }
  } else if (VirtualTourSystem->Active()) {
    // Set before the move, because ButtonMovingRoom takes the tour from this field. The download
    // branches leave it alone, so the open tour stays current.
    targetNoVirtual = noVirtual;
    ButtonMovingRoom(0);
  } else {
    StartVirtualTour(noVirtual);
  }
  CheckVirtualTourMode();
}

// Swaps the main menu and its camera for the tour screen, then enters room 0. It expects a tour
// that is already loaded.
void VirtualTourManager::StartVirtualTour(int32_t noVirtual) {
  targetNoVirtual = noVirtual;
  panelMainMenu->SetActive(false);
  cameraMainMenu->GetObject().SetActive(false);
  VirtualTourSystem->SetActive(true);
  panelVirtualTour->SetActive(true);
  GetDevice().SetAutoRotateToLandscapeRight(false);
  ResetSystem();
  ButtonMovingRoom(0);
}

// The order matters: ResetSystem switches off what the last room showed, then targetNoRoom is set,
// because SetActiveObject reads it to choose which move buttons to show.
void VirtualTourManager::ButtonMovingRoom(int32_t noRoom) {
  StopGazeCoroutine();
  ResetSystem();
  targetNoRoom = noRoom;
  ChangeMat(targetNoVirtual, noRoom);
  SetActiveObject();
}

void VirtualTourManager::ChangeMat(int32_t noVirtual, int32_t noRoom) {
  Reshow(panelFade);
  const auto& rooms = Tour(noVirtual).listRoom;
  assert(noRoom >= 0 && size_t(noRoom) < rooms.size() && "no room with that number in the tour");
  const RoomVirtual& room = rooms[size_t(noRoom)];
  // Material k takes the room's texture k. If a room has only one texture, material 1 is given
  // null, so the previous room's half does not stay on the sphere.
  for (size_t k = 0; k < listMaterialSphere.size(); ++k)
    if (listMaterialSphere[k])
      listMaterialSphere[k]->SetTexture("dayTexture", k < room.texRoom.size() ? room.texRoom[k] : nullptr);
}

void VirtualTourManager::SetActiveObject() {
  VirtualTour& tour = Tour(targetNoVirtual);
  txtLayoutLabelMenuListVirtual->text = tour.VirtualTourName;
  objVirtualSphere->SetActive(true);
  SetActiveIf(tour.objMoveRoomVirtualTour, true);
  // A room number outside the list still shows the sphere and the tour's object, only without move
  // buttons.
  if (targetNoRoom >= 0 && size_t(targetNoRoom) < tour.listRoom.size())
    SetActiveIf(tour.listRoom[size_t(targetNoRoom)].objListButtonMoveRoom, true);
}

void VirtualTourManager::SetOffObject() {
  objVirtualSphere->SetActive(false);
  // Goes through every tour, not just the current one: when tours are switched, targetNoVirtual
  // already names the new tour by the time this runs.
  for (VirtualTour& tour : listVirtualTour) {
    SetActiveIf(tour.objMoveRoomVirtualTour, false);
    for (RoomVirtual& room : tour.listRoom) SetActiveIf(room.objListButtonMoveRoom, false);
  }
}

void VirtualTourManager::ResetSystem() {
  // Stopped first, so that a list animation still running cannot write over the closed state set
  // below. That state is written in full, since the stopped task will not finish it.
  StopTask(currentMovingLayoutMenu);
  panelBackgroundMenuList->SetActive(false);
  cvsGroupLayoutMenuListVirtual->alpha = 0;
  btnLayoutMenuListVirtual->interactable = true;
  imgIndicatorLayoutMenuListVirtual->GetTransform().SetAngles({0, 0, 0});
  SetTourListY(0);
  panelWorldMenuVirtualEye->SetActive(false);
  PanelWorldMenuChoice->SetActive(false);
  // Its confirm buttons go with it, or the next question would show two.
  for (const Ref<Button>& confirm : {dlcManager->btnWorldYesDownloadBundle, dlcManager->btnWorldYesDeleteBundle})
    if (confirm) confirm->GetObject().SetActive(false);
  SetOffObject();
  Transform& camera = inputVirtualManager->myCamera->GetTransform();
  camera.SetPosition({0, 0, 0});
  // This sets the world rotation, so the view faces straight ahead whatever yaw the parent has
  // gathered from dragging. With the parent at 90 degrees, the camera's own yaw becomes -90, and
  // Drag keeps that value.
  camera.SetRotation(Quat{});
}

void VirtualTourManager::ChangeColor(float alpha, Image* img) {
  if (img) img->color.a = alpha;
}

// Works in any view mode, unlike OnGazePointerExit, and may be called when no gaze has begun, as
// touch presses do through ButtonMovingRoom.
void VirtualTourManager::StopGazeCoroutine() {
  StopTask(corouGaze);
  SetActiveIf(targetImageWorldLoading, false);
}

}  // namespace orv

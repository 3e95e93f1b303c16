// The catalogue, its list buttons and the way from the main menu to a chosen show unit and back.
#include "showunit/inter_o_manager.h"

#include <cassert>
#include <utility>

#include "content/inter_o_dlc_manager.h"
#include "platform/language.h"
#include "platform/ar.h"
#include "platform/log.h"
#include "showunit/inter_o_moving_object.h"

namespace orv {

ORV_REGISTER_COMPONENT(InterOManager);

InterOManager::ListShowUnit& InterOManager::ShowUnit(int32_t noInterO, int32_t noShowUnit) {
  // Casting const away is allowed because this overload runs on a non-const object; the range
  // checks stay in one place.
  return const_cast<ListShowUnit&>(std::as_const(*this).ShowUnit(noInterO, noShowUnit));
}

const InterOManager::ListShowUnit& InterOManager::ShowUnit(int32_t noInterO, int32_t noShowUnit) const {
  // Asserts vanish when NDEBUG is defined, so callers must pass numbers that are in range.
  assert(noInterO >= 0 && size_t(noInterO) < listInterO.size() && "InterOManager: no tower with that number");
  const auto& units = listInterO[size_t(noInterO)].listShowUnit;
  assert(noShowUnit >= 0 && size_t(noShowUnit) < units.size() && "InterOManager: no show unit with that number");
  return units[size_t(noShowUnit)];
}

Transform* InterOManager::ModelNode(const Object& root) {
  const Transform& t = root.GetTransform();
  if (t.ChildCount() < 1 || t.GetChild(0).ChildCount() < 1) return nullptr;
  return &t.GetChild(0).GetChild(0);
}

void InterOManager::OnCreate() {
  InterO->SetActive(false);
  panelInterO->SetActive(false);
  ArSystem->SetActive(false);
  NonArSystem->SetActive(false);
}

void InterOManager::OnSceneStart() {
  for (size_t i = 0; i < listInterO.size(); ++i) SetInterOBundle(int32_t(i));
}

void InterOManager::SetInterOBundle(int32_t noInterO) {
  auto& units = listInterO[size_t(noInterO)].listShowUnit;
  for (size_t i = 0; i < units.size(); ++i) {
    ListShowUnit& unit = units[i];
    // Units that do not come from a package keep their buttons as the scene set them.
    if (!unit.IsThisDlc) continue;
    auto& bundle = unit.bundleShowUnit;
    bundle.targetPathDeviceBundle = dlcManager->SetPathDevice(bundle.BundleName);
    bundle.targetPathServerBundle = dlcManager->SetPathServer(bundle.BundleName);
    if (dlcManager->CheckBundle(bundle.targetPathDeviceBundle)) {
      // The loading state is set before the task starts, so it cannot overwrite a state set by the
      // task. It also locks the button until a later update clears the loading icon.
      UpdateButtonInterO(noInterO, int32_t(i), 1, false, false, true);
      StartTask(*this,
                dlcManager->LoadBundleObj(bundle.targetPathDeviceBundle, bundle.BundleName, noInterO, int32_t(i)));
    } else {
      // Half alpha and the download icon mark a missing package; the button stays pressable so
      // that a press can fetch it.
      UpdateButtonInterO(noInterO, int32_t(i), 0.5f, true, false, false);
      if (bundle.ObjARTextNeedDownload) bundle.ObjARTextNeedDownload->SetActive(true);
    }
  }
}

void InterOManager::UpdateButtonInterO(int32_t noInterO, int32_t noShowUnit, float alpha, bool icondownload,
                                       bool btndelete, bool iconloading) {
  for (ButtonInterO& b : ShowUnit(noInterO, noShowUnit).buttonShowUnit) {
    if (b.ImgProgressDownload) b.ImgProgressDownload->alpha = alpha;
    if (b.objImgDownload) b.objImgDownload->SetActive(icondownload);
    if (b.objBtnDelete) b.objBtnDelete->SetActive(btndelete);
    if (b.objIconLodingDownload) b.objIconLodingDownload->SetActive(iconloading);
    if (b.btnDownload) b.btnDownload->interactable = !iconloading;
  }
}

void InterOManager::UpdateTargetNoInterO(int32_t noInterO) { targetNoInterO = noInterO; }

void InterOManager::UpdateTargetNoShowUnit(int32_t noShowUnit) { targetNoShowUnit = noShowUnit; }

void InterOManager::ButtonStartInterO() {
  panelMenu->SetActive(false);
  panelListSubsidiaris->SetActive(true);
}

void InterOManager::ButtonBackSubsidiaris() {
  panelListSubsidiaris->SetActive(false);
  panelMenu->SetActive(true);
}

// Only the object counts here, not whether the show unit comes from a package.
void InterOManager::ButtonSubsidiaris(int32_t noInterO) {
  // Set before the object check because ButtonSelectShowUnit reads it. It therefore stays on this
  // tower even when the press only starts a download.
  targetNoInterO = noInterO;
  if (!ShowUnit(noInterO, 0).targetObjShowUnit) {
    dlcManager->ButtonDownloadBundle(noInterO, 0);
    return;
  }
  ButtonSelectShowUnit(0);
  panelListSubsidiaris->SetActive(false);
}

void InterOManager::ButtonSelectShowUnit(int32_t NoShowUnit) {
  const ListShowUnit& unit = ShowUnit(targetNoInterO, NoShowUnit);
  // Unlike in ButtonSubsidiaris, a unit without an object goes on to the view if it is not from a
  // package.
  if (unit.IsThisDlc && !unit.targetObjShowUnit) {
    dlcManager->ButtonDownloadBundle(targetNoInterO, NoShowUnit);
    return;
  }
  // Changed only past the download check, so pressing a unit that is not loaded leaves the current
  // selection alone.
  targetNoShowUnit = NoShowUnit;
  // Choosing another unit while the viewer is open skips this step and only starts the non-AR view
  // again for the new selection.
  if (!InterO->Active()) StartInterO();
  StartNonAr();
}

void InterOManager::StartInterO() {
  panelMenu->SetActive(false);
  CameraMenu->GetObject().SetActive(false);
  InterO->SetActive(true);
  panelInterO->SetActive(true);
  panelListMenuShowUnit->SetActive(true);
}

void InterOManager::ButtonPanelListButtonShowUnit() {
  bool open = !panelListMenuShowUnit->ActiveInTree();
  panelListMenuShowUnit->SetActive(open);
  if (open)
    objFirstButtonOnListButtonShowUnit->SetActive(true);
  else
    ResetPanelListShowUnit();
}

// Entry 0 of every show unit's buttons is its entry in the viewer's list.
void InterOManager::ResetPanelListShowUnit() {
  // Goes through all towers, not just the current one, so entries revealed for a tower viewed
  // earlier cannot linger in the list.
  for (ListInterO& tower : listInterO)
    for (ListShowUnit& unit : tower.listShowUnit)
      if (!unit.buttonShowUnit.empty() && unit.buttonShowUnit[0].btnDownload)
        unit.buttonShowUnit[0].btnDownload->GetObject().SetActive(false);
}

void InterOManager::ButtonStillOnProgress() { dlcManager->SendMessageNotification(Translate("Feature on Progress ")); }

void InterOManager::ButtonTutor() {
  TutorDone = true;
  panelTutor->SetActive(false);
}

// Back from a show unit lands on the tower list.
void InterOManager::ButtonBack() {
  ResetSystem();
  // The rig's state must be read before it is switched off below; afterwards this test would fail
  // and the camera and tracker would not be stopped.
  if (ArSystem->Active()) StopArDevices();
  // Switching the rig off also deactivates a tracked image target, whose OnDeactivated can call
  // ResetSystem again, so ResetSystem has to bear running twice in a row.
  ArSystem->SetActive(false);
  NonArSystem->SetActive(false);
  InterO->SetActive(false);
  panelInterO->SetActive(false);
  panelListSubsidiaris->SetActive(true);
  CameraMenu->GetObject().SetActive(true);
}

void InterOManager::StartArDevices() {
  ArKit& ar = GetAr();
  // A camera failure is logged and the tracker is still tried; neither failure is reported to the
  // caller, so the view carries on without the device.
  if (Status camera = ar.StartCamera(); !camera) Log("ShowUnit: the AR camera does not start: " + camera.Error());
  if (Status tracker = ar.StartTracker(); !tracker)
    Log("ShowUnit: the image tracker does not start: " + tracker.Error());
}

// Can run after a failed start too, since ButtonBack looks at whether ArSystem is active and not
// at whether the devices came up.
void InterOManager::StopArDevices() {
  ArKit& ar = GetAr();
  ar.StopCamera();
  ar.StopTracker();
}

}  // namespace orv

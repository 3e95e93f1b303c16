// The AR and non-AR views: which rig runs, where the model goes and how it is placed, which of
// the view's buttons show, and the reset that every start and every lost image runs.
#include "showunit/inter_o_active_on_screen.h"
#include "showunit/inter_o_manager.h"
#include "showunit/inter_o_moving_object.h"

namespace orv {

bool InterOManager::CheckDayNightSystem(int32_t a, int32_t b) const { return !ShowUnit(a, b).listMatDayNight.empty(); }

bool InterOManager::CheckObjectInfo(int32_t a, int32_t b) const { return ShowUnit(a, b).hasTargetObjInfo; }

// Stricter than CheckObjectInfo: the unit must also have at least one entry in targetObjInfo.
bool InterOManager::CheckObjInfo(int32_t a, int32_t b) const {
  const ListShowUnit& unit = ShowUnit(a, b);
  return unit.hasTargetObjInfo && !unit.targetObjInfo.empty();
}

bool InterOManager::CheckAnimShowUnit(int32_t a, int32_t b) const { return bool(ShowUnit(a, b).animShowUnit); }

bool InterOManager::CheckObjectMirror(int32_t a, int32_t b) const { return ShowUnit(a, b).hasTargetObjMirror; }

// The camera and tracker run only while the AR rig is active, also when a deletion switches the
// AR view to a show unit of the catalogue.
void InterOManager::StartNonAr() {
  if (!TutorDone) panelTutor->SetActive(true);
  // The reset has to come first: it hides every show unit and zeroes the alpha of the info group
  // kept from the last one, before ActiveObject below shows the current unit and may replace that
  // group.
  ResetSystem();
  objImageDot->SetActive(false);
  if (ArSystem->Active()) StopArDevices();
  // The rigs are switched before ActiveObject runs, because CheckSystem picks the AR or non-AR
  // pose by whether ArSystem is active.
  ArSystem->SetActive(false);
  NonArSystem->SetActive(true);
  btnInfo->GetObject().SetActive(CheckObjectInfo(targetNoInterO, targetNoShowUnit));
  objSpacePanelTop->SetActive(true);
  btnListMenuShowUnit->GetObject().SetActive(true);
  btnDayNight->GetObject().SetActive(CheckDayNightSystem(targetNoInterO, targetNoShowUnit));
  btnFloor->GetObject().SetActive(CheckAnimShowUnit(targetNoInterO, targetNoShowUnit));
  movingObject->CameraPivotNonAr = transCameraPivotNonAr;
  movingObject->isAr = false;
  movingObject->RotateY = true;
  // The parent is changed before ActiveObject places the model, since the position set there is
  // local to the parent.
  MoveToNonAr(targetNoInterO, targetNoShowUnit);
  ActiveObject(targetNoInterO, targetNoShowUnit);
  panelArDirection->SetActive(false);
}

// The tilt range is not given back by StartNonAr: after one AR visit the non-AR tilt keeps 0..360.
void InterOManager::StartAr() {
  // Leaves all show units hidden: the reset turns them off and nothing below shows one again.
  ResetSystem();
  objImageDot->SetActive(true);
  panelArDirection->SetActive(true);
  ArSystem->SetActive(true);
  NonArSystem->SetActive(false);
  btnInfo->GetObject().SetActive(false);
  btnListMenuShowUnit->GetObject().SetActive(false);
  btnFloor->GetObject().SetActive(false);
  objSpacePanelTop->SetActive(false);
  movingObject->isAr = true;
  movingObject->rangeMinRotateY = 0;
  movingObject->rangeMaxRotateY = 360;
  movingObject->RotateY = false;
}

void InterOManager::ButtonSwitchSystem() {
  if (ArSystem->ActiveInTree()) {
    StopArDevices();
    StartNonAr();
    objImageDot->SetActive(false);
  } else {
    StartAr();
    objImageDot->SetActive(true);
    // The devices start only after StartAr has activated the rig they belong to.
    StartArDevices();
  }
}

// Changes only the parent; the pose for the AR view is set by CheckSystem. A unit without a model
// object is passed over.
void InterOManager::MoveToAr(InterOActiveOnScreen& target, int32_t a, int32_t b) {
  if (Object* root = ShowUnit(a, b).targetObjShowUnit.get()) root->GetTransform().SetParent(&target.GetTransform());
}

void InterOManager::MoveToNonAr(int32_t a, int32_t b) {
  if (Object* root = ShowUnit(a, b).targetObjShowUnit.get())
    root->GetTransform().SetParent(listInterO[size_t(a)].transListObjectNonAr.get());
}

// Places the unit before activating it, so it does not show in its old pose. Here a must be a
// valid index into listInterO.
void InterOManager::ActiveObject(int32_t a, int32_t b) {
  CheckSystem(a, b);
  ListShowUnit& unit = ShowUnit(a, b);
  txtPanelInfo->text = unit.nameShowUnit;
  listInterO[size_t(a)].transListPanelInfo->GetObject().SetActive(true);
  if (unit.targetObjShowUnit) unit.targetObjShowUnit->SetActive(true);
  movingObject->targetShowUnit = unit.targetObjShowUnit;
  if (CheckObjectInfo(a, b) && unit.targetObjPanelInfo) {
    unit.targetObjPanelInfo->SetActive(true);
    TargetCanvasGroupInfo = unit.targetObjPanelInfo->GetComponent<PanelGroup>();
    // The info panel is active but fully transparent at first. Its group is remembered so that
    // ResetSystem can make it transparent again.
    if (TargetCanvasGroupInfo) TargetCanvasGroupInfo->alpha = 0;
  }
}

// Rotations are set in world terms, so the model node faces the same way under any parent.
void InterOManager::CheckSystem(int32_t a, int32_t b) {
  ListShowUnit& unit = ShowUnit(a, b);
  Object* root = unit.targetObjShowUnit.get();
  if (!root) return;
  const PosRotSize& p = unit.posRotSizeObj;
  bool ar = ArSystem->Active();
  // The pose is split over two nodes: the model node takes the stored angles and size, the root
  // takes the position. The root's scale goes back to one, which undoes the zoom that touch
  // applied to it.
  if (Transform* model = ModelNode(*root)) {
    model->SetAngles(ar ? p.quatAr : p.quatNonAr);
    model->SetLocalScale(ar ? p.sizeAr : p.sizeNonAr);
  }
  Transform& t = root->GetTransform();
  t.SetLocalPosition(ar ? p.posAr : p.posNonAr);
  t.SetLocalScale(Vec3::One());
  t.SetLocalRotation(Quat{});
}

// Goes through every unit of every tower, so it need not know which one was showing.
void InterOManager::TurnOffObj() {
  for (ListInterO& tower : listInterO) {
    tower.transListPanelInfo->GetObject().SetActive(false);
    for (ListShowUnit& unit : tower.listShowUnit) TurnOffShowUnit(unit);
  }
}

void InterOManager::TurnOffShowUnit(ListShowUnit& unit) {
  if (Object* root = unit.targetObjShowUnit.get()) {
    root->SetActive(false);
    // Drops the turn made by touch. The root is set before the model node, because turning a
    // parent also turns the nodes below it.
    root->GetTransform().SetAngles({});
    if (Transform* model = ModelNode(*root)) model->SetAngles({});
  }
  if (unit.targetObjPanelInfo) unit.targetObjPanelInfo->SetActive(false);
  for (auto& info : unit.targetObjInfo)
    if (info) info->SetActive(false);
}

void InterOManager::ResetSystem() {
  panelListMenuShowUnit->SetActive(false);
  // Stopped before the values below are put back, so that a task in progress cannot write over
  // them afterwards.
  StopTask(currentMoving);
  btnInfo->interactable = true;
  recttransPanelInfo->offset = {0, 0};
  imgIndicator->GetTransform().SetLocalAngles({0, 0, 180});
  // No group is set until a unit with an info panel has been shown, hence the test.
  if (TargetCanvasGroupInfo) TargetCanvasGroupInfo->alpha = 0;
  ResetPanelListShowUnit();
  transCameraPivotNonAr->SetLocalRotation(Quat{});
  TurnOffObj();
  ResetDayNight();
  ResetFloor();
  ResetMirrorFloor();
}

}  // namespace orv

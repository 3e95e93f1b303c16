#include "showunit/inter_o_active_on_screen.h"
#include "showunit/inter_o_manager.h"

namespace orv {

ORV_REGISTER_COMPONENT(InterOActiveOnScreen);

namespace {

// Another image target whose image is tracked now, if any.
InterOActiveOnScreen* OtherTrackedTarget(InterOManager& m, const InterOActiveOnScreen& lost) {
  if (!m.transListObjAr) return nullptr;
  Transform& targets = *m.transListObjAr;
  for (int i = 0; i < targets.ChildCount(); ++i) {
    Object& target = targets.GetChild(i).GetObject();
    auto* onScreen = target.GetComponent<InterOActiveOnScreen>();
    if (onScreen && onScreen != &lost && target.ActiveInTree()) return onScreen;
  }
  return nullptr;
}

}  // namespace

void InterOActiveOnScreen::OnCreate() { interOmanager = FindController<InterOManager>(); }

void InterOActiveOnScreen::OnActivated() {
  if (!interOmanager) interOmanager = FindController<InterOManager>();
  if (interOmanager) Show();
}

// A target whose show unit has no model only hides the guidance: its needs-download marker is
// what the user sees.
void InterOActiveOnScreen::Show() {
  if (!interOmanager) return;
  InterOManager& m = *interOmanager;
  m.panelArDirection->SetActive(false);
  if (!m.ShowUnit(NoIntero, NoShowUnit).targetObjShowUnit) return;
  m.targetNoInterO = NoIntero;
  m.targetNoShowUnit = NoShowUnit;
  m.btnDayNight->GetObject().SetActive(m.CheckDayNightSystem(NoIntero, NoShowUnit));
  m.btnInfo->GetObject().SetActive(m.CheckObjectInfo(NoIntero, NoShowUnit));
  m.btnFloor->GetObject().SetActive(m.CheckAnimShowUnit(NoIntero, NoShowUnit));
  m.MoveToAr(*this, NoIntero, NoShowUnit);
  m.ActiveObject(NoIntero, NoShowUnit);
  m.ApplyViewState(NoIntero, NoShowUnit);
}

// A lost image takes away only its own unit. When that was the current unit and another image is
// still tracked, the other one's unit becomes current; the guidance returns only when no image is.
void InterOActiveOnScreen::OnDeactivated() {
  if (!interOmanager) return;
  InterOManager& m = *interOmanager;
  InterOActiveOnScreen* still = OtherTrackedTarget(m, *this);
  const bool current = m.targetNoInterO == NoIntero && m.targetNoShowUnit == NoShowUnit;
  if (still && !current) {
    m.TurnOffShowUnit(m.ShowUnit(NoIntero, NoShowUnit));
    return;
  }
  m.btnInfo->GetObject().SetActive(false);
  m.btnDayNight->GetObject().SetActive(false);
  m.btnFloor->GetObject().SetActive(false);
  m.ResetSystem();
  if (still)
    still->Show();
  else
    m.panelArDirection->SetActive(true);
}

}  // namespace orv

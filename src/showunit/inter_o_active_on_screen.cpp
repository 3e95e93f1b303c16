#include "showunit/inter_o_active_on_screen.h"
#include "showunit/inter_o_manager.h"

namespace orv {

ORV_REGISTER_COMPONENT(InterOActiveOnScreen);

void InterOActiveOnScreen::OnCreate() { interOmanager = FindController<InterOManager>(); }

// A target whose show unit has no model only hides the guidance: its needs-download marker is
// what the user sees.
void InterOActiveOnScreen::OnActivated() {
  if (!interOmanager) interOmanager = FindController<InterOManager>();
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
}

void InterOActiveOnScreen::OnDeactivated() {
  if (!interOmanager) return;
  InterOManager& m = *interOmanager;
  m.btnInfo->GetObject().SetActive(false);
  m.btnDayNight->GetObject().SetActive(false);
  m.btnFloor->GetObject().SetActive(false);
  m.ResetSystem();
  m.panelArDirection->SetActive(true);
}

}  // namespace orv

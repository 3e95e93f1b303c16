/*
 * Polls the AR kit's hint each frame and writes text and panel only on a change; deactivation
 * hides the panel because polling stops then.
 */
#include "showunit/ar_tracking_hint.h"

#include "platform/ar.h"

namespace orv {

ORV_REGISTER_COMPONENT(ArTrackingHint);

void ArTrackingHint::OnFrame() {
  if (!panelHint || !txtHint) return;
  std::string hint = GetAr().TrackingHint();
  if (!hint.empty() && txtHint->text != hint) txtHint->text = hint;
  if (panelHint->Active() != !hint.empty()) panelHint->SetActive(!hint.empty());
}

void ArTrackingHint::OnDeactivated() {
  if (panelHint) panelHint->SetActive(false);
}

}  // namespace orv

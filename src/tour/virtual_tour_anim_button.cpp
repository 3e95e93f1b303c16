/*
 * Grows the object's scale frame by frame from zero after each activation and then activates the
 * linked next object, so a row of buttons appears one after another.
 */
#include "tour/virtual_tour_anim_button.h"

namespace orv {

ORV_REGISTER_COMPONENT(VirtualTourAnimButton);

void VirtualTourAnimButton::OnActivated() {
  GetTransform().SetLocalScale({0, 0, 0});
  StopTask(popIn_);
  popIn_ = StartTask(*this, PopIn());
}

Task VirtualTourAnimButton::PopIn() {
  double elapsed = 0;
  while (elapsed < kSeconds) {
    float s = float(elapsed / kSeconds);
    GetTransform().SetLocalScale({s, s, s});
    elapsed += DeltaTime();
    co_await EndOfFrame();
  }
  // The loop ends without drawing s = 1, so the exact full size is set here.
  GetTransform().SetLocalScale({1, 1, 1});
  if (ObjNextButton) ObjNextButton->SetActive(true);
  co_await NextFrame();
}

}  // namespace orv

#include "showunit/inter_o_manager.h"

namespace orv {

ORV_REGISTER_COMPONENT(InterOManager);

void InterOManager::ButtonBack() {
  panelInterO->SetActive(false);
  panelMenu->SetActive(true);
  CameraMenu->GetObject().SetActive(true);
}

}  // namespace orv

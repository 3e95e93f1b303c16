#include "tour/virtual_tour_manager.h"

namespace orv {

ORV_REGISTER_COMPONENT(VirtualTourManager);

void VirtualTourManager::ButtonExitVirtualMode() {
  panelVirtualTour->SetActive(false);
  panelMainMenu->SetActive(true);
  cameraMainMenu->GetObject().SetActive(true);
}

}  // namespace orv

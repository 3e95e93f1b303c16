// The tour controller, so far only its way out: leaving the tour screen for the main menu,
// which the back key and the tour's exit button use. The catalogue, view modes, VR exit
// countdown and tour menus are not here yet.
#pragma once

#include "platform/scene.h"

namespace orv {

class VirtualTourManager : public Component {
  ORV_COMPONENT(VirtualTourManager)

 public:
  template <class V> void Reflect(V& v) {
    v.Field("panelMainMenu", panelMainMenu);
    v.Field("cameraMainMenu", cameraMainMenu);
    v.Field("panelVirtualTour", panelVirtualTour);
    v.Handler("ButtonExitVirtualMode", &VirtualTourManager::ButtonExitVirtualMode);
  }

  // Leaves the tour at once; the countdown of the VR mode comes with the view modes.
  void ButtonExitVirtualMode();

  Ref<Object> panelMainMenu;
  Ref<Camera> cameraMainMenu;
  Ref<Object> panelVirtualTour;
};

}  // namespace orv

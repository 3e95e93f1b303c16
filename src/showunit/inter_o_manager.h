// The show-unit controller, so far only the viewing interface's way back to the main menu
// (its back button and the device back key) and the show-unit list inside that interface.
// The catalogue, the tower list, the views and the packages are not here yet.
#pragma once

#include "platform/scene.h"

namespace orv {

class InterOManager : public Component {
  ORV_COMPONENT(InterOManager)

 public:
  template <class V> void Reflect(V& v) {
    v.Field("panelMenu", panelMenu);
    v.Field("CameraMenu", CameraMenu);
    v.Field("panelInterO", panelInterO);
    v.Field("panelListMenuShowUnit", panelListMenuShowUnit);
    v.Field("objFirstButtonOnListButtonShowUnit", objFirstButtonOnListButtonShowUnit);
    v.Handler("ButtonBack", &InterOManager::ButtonBack);
  }

  // Leaves the viewing interface for the main menu; with the tower list in place it will land
  // there instead.
  void ButtonBack();

  Ref<Object> panelMenu;
  Ref<Camera> CameraMenu;
  Ref<Object> panelInterO;
  Ref<Object> panelListMenuShowUnit;
  Ref<Object> objFirstButtonOnListButtonShowUnit;
};

}  // namespace orv

// Sits on each AR image target and brings its show unit into the AR view while the printed image
// is tracked: the AR kit activates the target when the image is found and deactivates it when the
// image is lost or the AR rig is switched off.
#pragma once

#include <cstdint>

#include "platform/scene.h"

namespace orv {

class InterOManager;

class InterOActiveOnScreen : public Component {
  ORV_COMPONENT(InterOActiveOnScreen)

 public:
  template <class V> void Reflect(V& v) {
    v.Field("interOmanager", interOmanager);
    v.Field("NoIntero", NoIntero);
    v.Field("NoShowUnit", NoShowUnit);
  }

  void OnCreate() override;
  void OnActivated() override;
  void OnDeactivated() override;
  // Brings the target's show unit onto it as the current unit, as when its image is found.
  void Show();

  Ref<InterOManager> interOmanager;
  int32_t NoIntero = 0;
  int32_t NoShowUnit = 0;
};

}  // namespace orv

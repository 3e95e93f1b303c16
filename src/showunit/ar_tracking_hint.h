// While the AR view is open, shows the AR kit's hint for better tracking ("Move closer", "Hold
// the print flatter", "More light") on its panel, and hides the panel when there is none. Sits
// on the AR rig, so it runs exactly while the AR view does.
#pragma once

#include "platform/scene.h"
#include "platform/ui.h"

namespace orv {

class ArTrackingHint : public Component {
  ORV_COMPONENT(ArTrackingHint)

 public:
  template <class V> void Reflect(V& v) {
    v.Field("panelHint", panelHint);
    v.Field("txtHint", txtHint);
  }

  void OnFrame() override;
  void OnDeactivated() override;

  Ref<Object> panelHint;
  Ref<Text> txtHint;
};

}  // namespace orv

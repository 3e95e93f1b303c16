// Keeps its object turned the way the camera looks, without roll: for labels and markers in a
// show unit's model. The camera is the first enabled one when the object becomes active.
#pragma once

#include "platform/scene.h"

namespace orv {

class LookAtCam : public Component {
  ORV_COMPONENT(LookAtCam)

 public:
  template <class V> void Reflect(V& v) { v.Field("targetTransMainCam", targetTransMainCam); }

  void OnActivated() override;
  void OnFrame() override;

  Ref<Transform> targetTransMainCam;
};

}  // namespace orv

// Keeps a world-canvas element at the viewer's heading: each frame it takes the yaw of the
// followed camera node in world space, keeps its own world pitch and drops any roll.
#pragma once

#include "platform/scene.h"

namespace orv {

class VirtualTourMenuFollowCamera : public Component {
  ORV_COMPONENT(VirtualTourMenuFollowCamera)

 public:
  template <class V> void Reflect(V& v) { v.Field("targetTransMainCam", targetTransMainCam); }

  void OnFrame() override;

  Ref<Transform> targetTransMainCam;
};

}  // namespace orv

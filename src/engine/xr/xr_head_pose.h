// Moves its object (the eye camera) by the XR device layer's centre-eye pose, relative to its
// parent, while stereo rendering is on; in every other case it leaves the object alone. Without
// an XR device layer installed it does nothing.
#pragma once

#include "platform/scene.h"

namespace orv {

class XrHeadPose : public Component {
  ORV_COMPONENT(XrHeadPose)

 public:
  void OnFrame() override;
};

}  // namespace orv

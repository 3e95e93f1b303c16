// A position and rotation, as tracking hardware reports them.
#pragma once

#include "platform/math.h"

namespace orv {

struct Pose {
  Vec3 position;
  Quat rotation;
  friend bool operator==(const Pose&, const Pose&) = default;
};

}  // namespace orv

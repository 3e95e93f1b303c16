// The scene side of image tracking: the listener that the AR kit reports to. It hands each
// report to the live image targets of that image name and remembers what is tracked, so that
// a target made while its image is in view starts shown.
#pragma once

#include "platform/ar.h"

namespace orv {

ImageTrackingListener& ImageTargetTracking();

}  // namespace orv

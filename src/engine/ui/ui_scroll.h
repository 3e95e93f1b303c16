// Scroll views: dragging with inertia and elastic ends, and the wheel. The clipping is the
// drawing's and the hit test's (a scroll view's viewport clips like a mask).
#pragma once

#include "engine/core/scene.h"
#include "platform/ui.h"

namespace orv {

// The scroll view a press or the wheel at a screen point reaches: the nearest one above the
// front element there; none when there is none.
ScrollView* ScrollViewAt(Scene& scene, Vec2 point);

}  // namespace orv

// The layout pass the frame loop runs before rendering. It does not measure text or images:
// only grid layouts, aspect keepers and scale-to-fit drive sizes.
#pragma once

#include "engine/core/scene.h"

namespace orv {

// Applies every grid layout, aspect keeper and scale-to-fit of objects active in the tree,
// parents before children, and brings their rectangles' Transforms in step with the layout. Inactive subtrees
// are not visited: they are laid out when they show again.
void LayoutUI(Scene& scene);

}  // namespace orv

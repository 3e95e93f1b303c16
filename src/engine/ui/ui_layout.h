// The layout pass the frame loop runs before rendering. It does not measure text or images:
// only grid layouts and aspect-ratio fitters drive sizes.
#pragma once

#include "engine/core/scene.h"

namespace orv {

// Applies every grid layout and aspect-ratio fitter of objects active in the tree, parents before
// children, and brings their rectangles' Transforms in step with the layout. Inactive subtrees
// are not visited: they are laid out when they show again.
void LayoutUI(Scene& scene);

}  // namespace orv

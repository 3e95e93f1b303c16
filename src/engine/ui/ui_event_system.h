// Turns the first touch into pointer events on the interface under it (ElementsUnder: screen canvases,
// then world canvases): down and up on the element pressed, a click when the finger lifts over
// the element that took the press, and enter and exit as the element under the finger changes
// (the finger leaves when it lifts). Gestures with more fingers are read from the touches by the
// features themselves; the VR pointer is not served here.
#pragma once

#include "engine/core/scene.h"

namespace orv {

// Once per frame, after the input is updated. The press in progress is kept with the scene.
void DispatchTouches(Scene& scene);
// The press in progress ends without a click (a scroll view took the finger). Up and exit are
// sent as when the finger lifts.
void CancelPress(Scene& scene, Vec2 point);

}  // namespace orv

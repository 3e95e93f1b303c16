// Pointer events inside the engine: which object takes an event sent to a target, and the
// interface elements under a screen point in a given scene. The platform's SendPointerEvent
// and RaycastUI are these, on the current scene.
#pragma once

#include <vector>

#include "engine/scene.h"
#include "platform/ui.h"

namespace orv {

// The first object from target up its parents that handles the event type: one with an event
// trigger entry of that type or, for a click, a button or toggle. None when nothing does.
Object* PointerHandlerOf(Object& target, PointerEventType type);

// Screen canvases only: world canvases are reached by the VR pointer's ray, not by screen points.
std::vector<Object*> RaycastUI(Scene& scene, Vec2 screenPoint);

// The elements of one canvas under a point given in its rectangles' units (ScreenRect: pixels on
// a screen canvas, the root's units from its pivot on a world canvas), front-most first.
std::vector<Object*> CanvasHits(Object& canvasRoot, Vec2 point);

}  // namespace orv

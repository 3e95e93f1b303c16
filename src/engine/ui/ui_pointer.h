// Pointer events inside the engine: which object takes an event sent to a target, and the
// interface elements under a screen point in a given scene. The platform's SendPointerEvent
// and ElementsUnder are these, on the current scene.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/scene.h"
#include "platform/ui.h"

namespace orv {

// The first object from target up its parents that handles the event type: one with an event
// trigger entry of that type or, for a click, a button, toggle or input field. None when nothing does.
Object* PointerHandlerOf(Object& target, PointerEventType type);

// Screen canvases first, then the world canvases met by the ray of the camera drawing them through
// the point, nearest first, then the screen canvases behind the world. In stereo the ray is the
// one through the middle of the view, where the reticle is.
std::vector<Object*> ElementsUnder(Scene& scene, Vec2 screenPoint);

// Where a finger would touch an element of the current scene: the centre of the part of it that
// is drawn on the screen (inside its masks; a world canvas element as its camera projects it, any
// point in stereo, where the ray is the reticle's). None when nothing of it is on the screen.
std::optional<Vec2> VisibleCentre(Object& element);

// The elements of one canvas under a point given in its rectangles' units (ScreenRect: pixels on
// a screen canvas, the root's units from its pivot on a world canvas), front-most first.
std::vector<Object*> CanvasHits(Object& canvasRoot, Vec2 point);

// A ray met with a world canvas in the geometry the renderer draws it with (the root's position,
// rotation and scale applied to its rectangles): the distance along the ray, in units of its
// direction's length, and the canvas's hits there. None when the canvas's plane is behind the
// origin, along the ray or further than maxDistance.
struct WorldCanvasHits {
  float distance = 0;
  std::vector<Object*> elements;
};
std::optional<WorldCanvasHits> RayCanvasHits(Object& canvasRoot, Vec3 origin, Vec3 direction, float maxDistance);

}  // namespace orv

// Rectangle geometry shared by the UI files: the chain of rectangles up to its canvas, a pivot's
// place relative to its parent's, and keeping a rectangle's Transform in step with its layout.
// Drawing and hit testing are elsewhere.
#pragma once

#include "platform/ui.h"

namespace orv {

// The parent's PanelRect, or none at the top of a chain (a canvas root).
PanelRect* RectParent(const PanelRect& rect);
// The canvas on the top of the chain, or none when the chain has no canvas at its top.
Canvas* RootCanvasOf(const PanelRect& rect);
// True when the rectangle belongs to a screen canvas (and ScreenRect is in pixels).
bool OnScreenCanvas(const PanelRect& rect);
// The pivot point relative to the parent's pivot, in the parent's canvas units.
Vec2 PivotInParent(const PanelRect& rect);
// Writes the pivot point into the Transform's local position (x, y; z stays). A screen canvas
// root is placed so that world units below it are screen pixels, as its renderer expects.
void SyncTransform(PanelRect& rect);
// The same for a rectangle whose parent (none: a root) and its size are known, as the layout
// pass hands them down; returns the rectangle's own size.
Vec2 SyncTransformWithin(PanelRect& rect, const PanelRect* parent, Vec2 parentSize);

}  // namespace orv

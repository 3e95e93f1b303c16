// What the core asks of the engine's parts above it (the interface, XR) without including them:
// declared here, defined by those parts. src/engine/builtin_parts.cpp brings them together.
#pragma once

#include <memory>

#include "platform/math.h"

namespace orv {

class PanelRect;
class Runtime;
class Transform;

// Registers the engine's own component types (transforms, cameras, interface controls ...) by
// name; the component registry calls it before its first look-up.
void RegisterBuiltinComponents();
// Adds the frame steps of the engine's parts to a new runtime.
void AddBuiltinFrameSteps(Runtime& runtime);

// A panel rectangle to be an object's transform; `rect` is set to it (ui_rect.cpp).
std::unique_ptr<Transform> MakePanelRect(PanelRect*& rect);
// Where a rectangle's layout puts its pivot in its parent's; false at the top of a chain, whose
// transform stands where it was put (ui_rect.cpp).
bool PlacedInParent(const PanelRect& rect, Vec2& pivot);

}  // namespace orv

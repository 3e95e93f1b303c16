// The mesh primitives that scene files name: the engine's own, a box centred on its origin and a
// quad in the x-z plane facing up, each scaled by the size; and those features register
// (RegisterMeshPrimitive in platform/scene.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/scene.h"

namespace orv {

// None for an unknown name.
std::shared_ptr<Mesh> PrimitiveMesh(std::string_view primitive, Vec3 size);
// The names for a message, in the order they were registered: a "box", a "quad" or a "...".
std::string PrimitiveNames();

}  // namespace orv

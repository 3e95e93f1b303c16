// Built-in meshes that scene files name: a box centred on its origin, a quad in the x-z plane
// facing up, and the tour sphere (engine/core/tour_sphere.h) of radius 50 × size.x.
#pragma once

#include <memory>
#include <string_view>

#include "platform/scene.h"

namespace orv {

// None for an unknown name.
std::shared_ptr<Mesh> PrimitiveMesh(std::string_view primitive, Vec3 size);

}  // namespace orv

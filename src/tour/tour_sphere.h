// The tour sphere's mesh: a sphere seen from inside whose two submeshes each show one half of
// an equirectangular panorama, so a panorama of up to 8192 x 4096 fits in two 4096-wide
// textures. Submesh 0 (the sphere's material 0) shows the panorama's left half, u in
// [0, 0.5]: from straight behind (-z) through the left (-x) to straight ahead (+z). Submesh 1
// (material 1) shows the right half, u in [0.5, 1]: from ahead through the right (+x) to
// behind. The panorama's top row is straight up. Each half's texture spans its whole width.
// Scene files name it as the mesh primitive "tourSphere", of radius 50 × size.x.
#pragma once

#include <memory>

#include "platform/scene.h"

namespace orv {

std::shared_ptr<Mesh> MakeTourSphere(float radius = 50, int segmentsPerHalf = 48, int rings = 48);

}  // namespace orv

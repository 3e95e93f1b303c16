// The smaller levels of an RGBA texture, built where the pixels are decoded so that the
// interface thread only uploads them: each level half the one before (sizes rounded down, at
// least 1), each pixel the mean of the 2 x 2 pixels above it (the last row or column of an odd
// size is left out, as GL's own generation may), down to 1 x 1.
#pragma once

#include <vector>

#include "platform/scene.h"

namespace orv {

// Levels 1 on; none for a 1 x 1 image or one whose buffer is not width * height * 4 bytes.
std::vector<PixelBuffer> BuildMipChain(int width, int height, const PixelBuffer& rgba);

}  // namespace orv

// What a loader keeps on a texture whose pixels a worker still writes (Texture::decoding).
// Only loaders include this: the wait stays out of the scene header that every feature reads.
#pragma once

#include <future>

namespace orv {

struct TextureWork {
  std::shared_future<void> done;  // ready once the worker wrote every pixel
};

}  // namespace orv

// A texture handed out at once whose PNG or JPEG file decodes into the texture's own buffer
// later: at once on one of the shared decode workers (decode_pool.h), or when its pixels are first
// asked for, on the thread that asks. Texture::Pixels() waits for it either way. The size comes
// from the file's header, checked by the caller before; the decode touches nothing but the pixels,
// their smaller levels (mip_chain.h, so that the interface thread only uploads them) and the
// error. A failed decode leaves the texture without pixels.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backends/linux/image_probe.h"
#include "platform/scene.h"

namespace orv {

struct BackgroundDecode {
  std::shared_ptr<Texture> texture;
  std::shared_ptr<std::string> error;  // why it failed, empty when it did not; read once decoded
};

enum class DecodeStart { OnWorkers, WhenAskedFor };

// `onFailure`, when given, is called with the reason on the thread that decodes.
BackgroundDecode DecodeInBackground(std::string name, std::string bytes, ImageSize size,
                                    std::function<void(const std::string&)> onFailure = {},
                                    DecodeStart start = DecodeStart::OnWorkers);

}  // namespace orv

// A texture handed out at once while one of the shared decode workers (decode_pool.h) decodes its
// PNG or JPEG file into the texture's own buffer; Texture::Pixels() waits for it. The size comes
// from the file's header, checked by the caller before; the worker touches nothing but the pixels
// and the error. A failed decode leaves the texture without pixels.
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

// `onFailure`, when given, is called on the worker with the reason.
BackgroundDecode DecodeInBackground(std::string name, std::string bytes, ImageSize size,
                                    std::function<void(const std::string&)> onFailure = {});

}  // namespace orv

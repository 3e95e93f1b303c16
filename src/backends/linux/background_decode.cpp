#include "backends/linux/background_decode.h"

#include <future>

#include "backends/linux/decode_pool.h"
#include "backends/linux/image_codecs.h"

namespace orv {

BackgroundDecode DecodeInBackground(std::string name, std::string bytes, ImageSize size,
                                    std::function<void(const std::string&)> onFailure) {
  auto texture = std::make_shared<Texture>();
  texture->name = std::move(name);
  texture->width = size.width;
  texture->height = size.height;
  texture->releaseAfterUpload = true;
  auto error = std::make_shared<std::string>();
  auto done = std::make_shared<std::promise<void>>();
  texture->decoding = done->get_future().share();
  DecodePool::Shared().Run([texture, error, done, bytes = std::move(bytes), onFailure = std::move(onFailure)] {
    try {
      std::string why;
      auto span = std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      auto decoded = DecodeImage(span, &why);
      if (!decoded)
        *error = why;
      else if (decoded->width != texture->width || decoded->height != texture->height)
        *error = "the image decodes to another size than its header states";
      else
        texture->pixels = std::move(decoded->pixels);
    } catch (const std::exception& e) {  // allocation failures
      *error = e.what();
    }
    if (!error->empty() && onFailure) onFailure(*error);
    done->set_value();
  });
  return {texture, error};
}

}  // namespace orv

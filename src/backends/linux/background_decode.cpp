/*
 * Hands out a texture before its pixels exist and fills it through one job that decodes the file's
 * bytes, compares the size, builds the smaller levels and stores both. The job runs either as a
 * deferred future on the thread that first waits, or on the shared pool, which then fulfils a
 * promise. Either way texture->decoding holds the future, and waiting on it has to come before
 * pixels, mipmaps or error are read.
 */
#include "backends/linux/background_decode.h"

#include <future>

#include "backends/linux/decode_pool.h"
#include "backends/linux/image_codecs.h"
#include "backends/linux/mip_chain.h"
#include "platform/texture_work.h"

namespace orv {

BackgroundDecode DecodeInBackground(std::string name, std::string bytes, ImageSize size,
                                    std::function<void(const std::string&)> onFailure, DecodeStart start) {
  auto texture = std::make_shared<Texture>();
  texture->name = std::move(name);
  texture->width = size.width;
  texture->height = size.height;
  texture->releaseAfterUpload = true;
  auto error = std::make_shared<std::string>();
  // The job holds the texture weakly: a texture let go before it was asked for is never decoded.
  auto decode = [weak = std::weak_ptr<Texture>(texture), error, bytes = std::move(bytes),
                 onFailure = std::move(onFailure)] {
    auto texture = weak.lock();
    if (!texture) return;
    try {
      std::string why;
      auto span = std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      auto decoded = DecodeImage(span, &why);
      if (!decoded) {
        *error = why;
      } else if (decoded->width != texture->width || decoded->height != texture->height) {
        *error = "the image decodes to another size than its header states";
      } else {
        // Has to come before the next line, which moves the decoded pixels away.
        texture->mipmaps = BuildMipChain(decoded->width, decoded->height, decoded->pixels);
        texture->pixels = std::move(decoded->pixels);
      }
    } catch (const std::exception& e) {  // allocation failures
      *error = e.what();
    }
    if (!error->empty() && onFailure) onFailure(*error);
  };
  if (start == DecodeStart::WhenAskedFor) {
    texture->decoding = std::make_shared<TextureWork>(std::async(std::launch::deferred, std::move(decode)).share());
    return {texture, error};
  }
  auto done = std::make_shared<std::promise<void>>();
  texture->decoding = std::make_shared<TextureWork>(done->get_future().share());
  DecodePool::Shared().Run([decode = std::move(decode), done] {
    decode();
    // Reached also after a failed decode or when the texture is gone, since the job catches
    // decoding errors itself; the reason travels in `error`, not through the future.
    done->set_value();
  });
  return {texture, error};
}

}  // namespace orv

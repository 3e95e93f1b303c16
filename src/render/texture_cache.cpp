/*
 * Maps each scene texture, by its address, to a GL texture made on the first Get(). A weak pointer
 * beside the GL name tells whether the address still belongs to the same texture. Get() replaces a
 * stale entry it meets, while Prune() removes the ones nobody asks for again.
 */
#include "render/texture_cache.h"

#include <cstdint>

namespace orv {
namespace {

GLuint Upload(int width, int height, const uint8_t* rgba) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows go up top first, so texture coordinate t = 0 is the image's top row.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glGenerateMipmap(GL_TEXTURE_2D);
  return id;
}

}  // namespace

TextureCache::TextureCache() {
  const uint8_t white[4] = {255, 255, 255, 255};
  white_ = Upload(1, 1, white);
}

TextureCache::~TextureCache() {
  for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.id);
  glDeleteTextures(1, &white_);
}

GLuint TextureCache::Get(const std::shared_ptr<Texture>& texture) {
  if (!texture) return white_;
  auto it = entries_.find(texture.get());
  // Another texture may have taken the address of one that is gone.
  if (it != entries_.end() && it->second.owner.lock() == texture) return it->second.id;
  if (it != entries_.end()) {
    glDeleteTextures(1, &it->second.id);
    entries_.erase(it);
  }
  const PixelBuffer& pixels = texture->Pixels();  // a texture still decoding is waited for
  // Keeps glTexImage2D from reading past a short buffer. Nothing is stored in this case, so the
  // next Get() looks at the texture again.
  if (texture->width <= 0 || texture->height <= 0 || pixels.size() < size_t(texture->width) * size_t(texture->height) * 4)
    return white_;
  GLuint id = Upload(texture->width, texture->height, pixels.data());
  bool opaque = true;
  // Looks at the alpha bytes, 3, 7, 11 and so on, and stops at the first that is not 255. It has
  // to run before the pixels are released below.
  for (size_t i = 3; i < pixels.size() && opaque; i += 4) opaque = pixels[i] == 255;
  entries_[texture.get()] = {texture, id, opaque};
  // Swapping with an empty buffer gives the memory back, where clear() could keep its capacity.
  if (texture->releaseAfterUpload) PixelBuffer().swap(texture->pixels);
  return id;
}

bool TextureCache::Opaque(const std::shared_ptr<Texture>& texture) const {
  auto it = texture ? entries_.find(texture.get()) : entries_.end();
  return it == entries_.end() || it->second.opaque;
}

void TextureCache::Prune() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace orv

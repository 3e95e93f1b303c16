#include "render/texture_cache.h"

#include <algorithm>
#include <cstdint>

namespace orv {
namespace {

// Whether `levels` are the full chain below a width x height image, as GL sizes it.
bool FullChain(int width, int height, const std::vector<PixelBuffer>& levels) {
  size_t i = 0;
  for (int w = width, h = height; w > 1 || h > 1; ++i) {
    w = std::max(w / 2, 1);
    h = std::max(h / 2, 1);
    if (i >= levels.size() || levels[i].size() != size_t(w) * size_t(h) * 4) return false;
  }
  return i == levels.size();
}

GLuint Upload(int width, int height, const uint8_t* rgba, const std::vector<PixelBuffer>& levels = {}) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows go up top first, so texture coordinate t = 0 is the image's top row.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  if (!FullChain(width, height, levels)) {
    // Building them here costs the interface thread more than the upload itself.
    glGenerateMipmap(GL_TEXTURE_2D);
    return id;
  }
  for (size_t i = 0; i < levels.size(); ++i) {
    width = std::max(width / 2, 1);
    height = std::max(height / 2, 1);
    glTexImage2D(GL_TEXTURE_2D, GLint(i + 1), GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, levels[i].data());
  }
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
  if (texture->width <= 0 || texture->height <= 0 || pixels.size() < size_t(texture->width) * size_t(texture->height) * 4)
    return white_;
  GLuint id = Upload(texture->width, texture->height, pixels.data(), texture->mipmaps);
  bool opaque = true;
  for (size_t i = 3; i < pixels.size() && opaque; i += 4) opaque = pixels[i] == 255;
  entries_[texture.get()] = {texture, id, opaque};
  if (texture->releaseAfterUpload) {
    PixelBuffer().swap(texture->pixels);
    std::vector<PixelBuffer>().swap(texture->mipmaps);
  }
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

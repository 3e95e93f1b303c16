// GL textures of the scene's textures, uploaded with mipmaps on first use and kept while the
// texture lives: the texture's own smaller levels where it has the full chain (a loader builds
// them off this thread), else generated here. A texture's pixels are read once: changing them later is not seen; a texture
// still decoding is waited for; one marked releaseAfterUpload gives up its CPU copy once
// uploaded (so another renderer cannot upload it again). Needs a current context for every call.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>

#include "platform/scene.h"

namespace orv {

class TextureCache {
 public:
  TextureCache();
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture's GL name; a plain white one for none or an empty texture.
  GLuint Get(const std::shared_ptr<Texture>& texture);
  GLuint White() const { return white_; }
  // Whether every pixel of the texture's upload was opaque; none and the white one are. Asks
  // after Get().
  bool Opaque(const std::shared_ptr<Texture>& texture) const;
  // Frees the GL textures of textures that no longer exist.
  void Prune();
  size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<Texture> owner;
    GLuint id = 0;
    bool opaque = true;
  };
  std::unordered_map<const Texture*, Entry> entries_;
  GLuint white_ = 0;
};

}  // namespace orv

// Draws the scene's meshes with their materials. Mesh uv (0, 0) is a texture's top left, as in
// glTF. What a material's shader name means here:
//   "standard" (and any name not below): colour times "dayTexture", lit by a light at the eye
//              (ambient plus two-sided diffuse), so a sphere seen from its centre is unshaded;
//   "unlit":   colour times "dayTexture" as it is, edges clamped (pictures and panoramas);
//   a material with a "nightTexture" texture (day/night): "dayTexture" and "nightTexture" mixed by
//              "nightBlend" (0 day, 1 night), unlit.
// A material with an "alphaCutoff" above 0 discards fragments whose alpha is below it. Each kind
// of material has its own program (one texture or two, lit or not, discarding or not), and a
// surface whose colour and textures are opaque is drawn without blending. A mesh's vertices are
// read once: changing them later is not seen. Needs a current context.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"
#include "render/gl_program.h"
#include "render/texture_cache.h"

namespace orv {

class MeshRenderer {
 public:
  static std::unique_ptr<MeshRenderer> Create(TextureCache& textures, std::string* error);
  ~MeshRenderer();
  MeshRenderer(const MeshRenderer&) = delete;
  MeshRenderer& operator=(const MeshRenderer&) = delete;

  // Before the draws of a pass, when other programs may have been used since the last one.
  void BeginPass();
  // Submesh i with material i; submeshes without a material are not drawn. Leaves blending as
  // the last surface needed it.
  void Draw(const Renderer& renderer, const Mat4& viewProjection, Vec3 eye);
  void Prune();  // frees the buffers of meshes that no longer exist

 private:
  struct GpuMesh {
    std::weak_ptr<Mesh> owner;
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::vector<std::pair<size_t, GLsizei>> submeshes;  // byte offset, index count
  };
  explicit MeshRenderer(TextureCache& textures) : textures_(textures) {}
  const GpuMesh& Upload(const std::shared_ptr<Mesh>& mesh);
  static void Free(GpuMesh& mesh);

  static constexpr unsigned kLit = 1, kDayNight = 2, kCutoff = 4, kVariants = 8;
  struct Variant {
    std::unique_ptr<GlProgram> program;
    GLint model = -1, viewProjection = -1, color = -1, blend = -1, cutoff = -1, eye = -1;
  };

  TextureCache& textures_;
  Variant variants_[kVariants];
  const GlProgram* current_ = nullptr;
  GLuint repeatSampler_ = 0, clampSampler_ = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
};

}  // namespace orv

/*
 * Draws scene meshes with one shader program per combination of material features, all compiled up
 * front in Create. Draw uploads a mesh the first time it meets it, then for each submesh picks the
 * variant from its material, sets uniforms, textures and blending, and issues one indexed call.
 * The GPU copies are keyed by mesh address and hold only a weak reference, so they never keep a
 * mesh alive; Prune frees those whose mesh is gone. BeginPass has to come before the first Draw of
 * a pass, because the program in use is remembered between draws. All of it needs the GL context
 * current.
 */
#include "render/mesh_renderer.h"

#include <algorithm>

namespace orv {
namespace {

// The attribute locations must match the pointers set in Upload. The normal leaves here
// unnormalised; the lit fragment code normalises it per pixel.
constexpr std::string_view kVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
uniform mat4 model;
uniform mat4 viewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vec4 world = model * vec4(position, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(model) * normal;
  vUv = uv;
  gl_Position = viewProjection * world;
}
)";

// One source for every material; the variant's defines leave out what a material does not use,
// so an opaque unlit picture samples one texture and never discards.
constexpr std::string_view kFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D dayTexture;
uniform vec4 color;
#ifdef DAY_NIGHT
uniform sampler2D nightTexture;
uniform float blend;
#endif
#ifdef CUTOFF
uniform float cutoff;
#endif
#ifdef LIT
uniform vec3 eye;
#endif
out vec4 fragColor;
void main() {
#ifdef DAY_NIGHT
  vec4 c = mix(texture(dayTexture, vUv), texture(nightTexture, vUv), blend) * color;
#else
  vec4 c = texture(dayTexture, vUv) * color;
#endif
#ifdef CUTOFF
  if (c.a < cutoff) discard;
#endif
#ifdef LIT
  if (dot(vNormal, vNormal) > 1e-8) {
    vec3 toEye = normalize(eye - vWorld);
    c.rgb *= 0.35 + 0.65 * abs(dot(normalize(vNormal), toEye));
  }
#endif
  fragColor = c;
}
)";

// The minifying filter reads mipmaps, so a texture bound with this sampler needs a complete mipmap
// chain to be sampled properly.
GLuint MakeSampler(GLint wrap) {
  GLuint s = 0;
  glGenSamplers(1, &s);
  glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
  return s;
}

}  // namespace

std::unique_ptr<MeshRenderer> MeshRenderer::Create(TextureCache& textures, std::string* error) {
  std::unique_ptr<MeshRenderer> r(new MeshRenderer(textures));
  for (unsigned v = 0; v < kVariants; ++v) {
    // The slots with both bits stay without a program. Draw never picks them, as it sets the lit
    // bit only when there is no night texture.
    if ((v & kLit) && (v & kDayNight)) continue;  // day/night materials are unlit
    std::string defines = std::string(v & kLit ? "#define LIT\n" : "") + (v & kDayNight ? "#define DAY_NIGHT\n" : "") +
                          (v & kCutoff ? "#define CUTOFF\n" : "");
    Variant& variant = r->variants_[v];
    // Build puts the version line in front, so the defines end up after it and before the code
    // they switch.
    variant.program = GlProgram::Build(kVertex, defines + std::string(kFragment), error);
    if (!variant.program) return nullptr;
    const GlProgram& p = *variant.program;
    // A uniform the variant lacks has location -1, which GL silently ignores when it is set; that
    // lets one list serve every variant.
    variant.model = p.Uniform("model");
    variant.viewProjection = p.Uniform("viewProjection");
    variant.color = p.Uniform("color");
    variant.blend = p.Uniform("blend");
    variant.cutoff = p.Uniform("cutoff");
    variant.eye = p.Uniform("eye");
    // glUniform1i writes to the program in use. The texture units stay stored in the program, so
    // Draw need not set them again.
    p.Use();
    glUniform1i(p.Uniform("dayTexture"), 0);
    glUniform1i(p.Uniform("nightTexture"), 1);
  }
  r->repeatSampler_ = MakeSampler(GL_REPEAT);
  r->clampSampler_ = MakeSampler(GL_CLAMP_TO_EDGE);
  return r;
}

MeshRenderer::~MeshRenderer() {
  for (auto& [key, mesh] : meshes_) Free(mesh);
  glDeleteSamplers(1, &repeatSampler_);
  glDeleteSamplers(1, &clampSampler_);
}

void MeshRenderer::Free(GpuMesh& mesh) {
  glDeleteBuffers(1, &mesh.vbo);
  glDeleteBuffers(1, &mesh.ibo);
  glDeleteVertexArrays(1, &mesh.vao);
}

// Until this runs, the buffers of destroyed meshes stay on the GPU. Erasing yields the next entry,
// so the loop steps forward only when it keeps one.
void MeshRenderer::Prune() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired()) {
      Free(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

const MeshRenderer::GpuMesh& MeshRenderer::Upload(const std::shared_ptr<Mesh>& mesh) {
  auto it = meshes_.find(mesh.get());
  // A new mesh can be allocated at the address of a destroyed one, so the address alone proves
  // nothing; the owner must be this very mesh. Contents are not compared: a mesh altered after its
  // upload keeps its old buffers.
  if (it != meshes_.end() && it->second.owner.lock() == mesh) return it->second;
  if (it != meshes_.end()) {
    Free(it->second);
    meshes_.erase(it);
  }
  GpuMesh gpu;
  gpu.owner = mesh;
  size_t count = mesh->positions.size();
  std::vector<float> vertices;
  vertices.reserve(count * 8);
  for (size_t i = 0; i < count; ++i) {
    Vec3 p = mesh->positions[i];
    // Missing normals become zero, which the lit shader takes as "no lighting" and shows at full
    // brightness; missing texture coordinates become (0, 0).
    Vec3 n = i < mesh->normals.size() ? mesh->normals[i] : Vec3{};
    Vec2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : Vec2{};
    vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
  }
  // Indices past the vertices would read outside the buffer: such triangles are left out.
  std::vector<uint32_t> indices;
  // With 100 vertices a triangle (98, 99, 100) is dropped. One or two indices left over at the end
  // of a submesh are ignored.
  for (const auto& sub : mesh->submeshes) {
    size_t offset = indices.size() * sizeof(uint32_t);
    for (size_t t = 0; t + 2 < sub.size(); t += 3)
      if (sub[t] < count && sub[t + 1] < count && sub[t + 2] < count)
        indices.insert(indices.end(), {sub[t], sub[t + 1], sub[t + 2]});
    // First the offset in bytes, as glDrawElements takes it, then the index count: submeshes of 6
    // and 3 indices give (0, 6) and (24, 3). An empty submesh is recorded too, so that submesh i
    // still pairs with material i.
    gpu.submeshes.emplace_back(offset, GLsizei(indices.size() - offset / sizeof(uint32_t)));
  }
  glGenVertexArrays(1, &gpu.vao);
  glBindVertexArray(gpu.vao);
  glGenBuffers(1, &gpu.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &gpu.ibo);
  // The vertex array records this binding, so it has to be bound already; Draw then binds only the
  // array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  // Eight floats are 32 bytes per vertex: position at 0, normal at 12, texture coordinates at 24.
  const GLsizei stride = 8 * sizeof(float);
  for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  // Unbound so that a later index buffer binding does not replace the one recorded in this array.
  glBindVertexArray(0);
  return meshes_[mesh.get()] = std::move(gpu);
}

// Sets no depth state and no blend function; these are taken as the caller left them. Blending
// itself is left on or off as the last drawn submesh needed it.
void MeshRenderer::Draw(const Renderer& renderer, const Mat4& viewProjection, Vec3 eye) {
  if (!renderer.mesh || renderer.mesh->positions.empty()) return;
  const GpuMesh& gpu = Upload(renderer.mesh);
  Transform& t = renderer.GetTransform();
  Mat4 model = Mat4::Trs(t.Position(), t.Rotation(), t.WorldScale());
  glBindVertexArray(gpu.vao);
  // Submeshes and materials pair by index; whatever is left over on either side is not drawn.
  for (size_t i = 0; i < gpu.submeshes.size() && i < renderer.materials.size(); ++i) {
    const Material* material = renderer.materials[i].get();
    if (!material || gpu.submeshes[i].second == 0) continue;
    const auto& day = material->GetTexture("dayTexture");
    const auto& night = material->GetTexture("nightTexture");
    bool unlit = material->shader == "unlit";
    float cutoff = material->GetFloat("alphaCutoff");
    // A night texture rules out lighting whatever the shader's name. An "unlit" material with
    // cutoff 0.5 and no night texture gets the cutoff bit alone.
    unsigned v = (night ? kDayNight : 0) | (!unlit && !night ? kLit : 0) | (cutoff > 0 ? kCutoff : 0);
    const Variant& variant = variants_[v];
    // Only the program switch is saved. The uniforms are set for every submesh, since the program
    // still holds those of whatever it drew last.
    if (current_ != variant.program.get()) {
      variant.program->Use();
      current_ = variant.program.get();
    }
    glUniformMatrix4fv(variant.model, 1, GL_FALSE, model.Data());
    glUniformMatrix4fv(variant.viewProjection, 1, GL_FALSE, viewProjection.Data());
    if (v & kLit) glUniform3f(variant.eye, eye.x, eye.y, eye.z);
    // This goes by the shader's name, not by the variant: a day/night material not named "unlit"
    // still repeats its textures.
    GLuint sampler = unlit ? clampSampler_ : repeatSampler_;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_.Get(day));
    // A bound sampler overrides the texture's own filter and wrap settings, so one texture can
    // repeat on one material and clamp on another.
    glBindSampler(0, sampler);
    if (night) {
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, textures_.Get(night));
      glBindSampler(1, sampler);
      // Outside 0 to 1 the shader's mix would extrapolate beyond both pictures.
      glUniform1f(variant.blend, std::clamp(material->GetFloat("nightBlend"), 0.f, 1.f));
    }
    if (v & kCutoff) glUniform1f(variant.cutoff, cutoff);
    const Color& c = material->color;
    glUniform4f(variant.color, c.r, c.g, c.b, c.a);
    // Blending only where something shows through: an opaque surface just overwrites.
    bool opaque = c.a >= 1 && textures_.Opaque(day) && (!night || textures_.Opaque(night));
    // A colour alpha of 0.5 blends even over opaque textures, and one texture that is not opaque
    // is enough to blend at alpha 1.
    if (opaque) glDisable(GL_BLEND); else glEnable(GL_BLEND);
    glDrawElements(GL_TRIANGLES, gpu.submeshes[i].second, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(gpu.submeshes[i].first));
  }
  glBindVertexArray(0);
  // Samplers left on the units would override the texture settings of whatever is drawn next.
  glBindSampler(0, 0);
  glBindSampler(1, 0);
  glActiveTexture(GL_TEXTURE0);
}

// Other code may have switched programs since the last pass. With a stale `current_`, Draw would
// skip Use() and set its uniforms on the wrong program.
void MeshRenderer::BeginPass() { current_ = nullptr; }

}  // namespace orv

/*
 * Draws a mesh with one texture per submesh. The constructor packs the mesh into one vertex and
 * one index buffer, notes where each submesh's indices lie, then has Upload make the GL textures.
 * Draw walks those ranges and the textures side by side, so both must be in the same order. The
 * destructor deletes GL objects, so the context must still be current then.
 */
#include "minimal_sphere.h"

#include "bench_scenes.h"

namespace orv::bench {
namespace {

constexpr std::string_view kVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
uniform mat4 mvp;
out vec2 vUv;
void main() {
  vUv = uv;
  gl_Position = mvp * vec4(position, 1.0);
}
)";

constexpr std::string_view kFragment = R"(
in vec2 vUv;
uniform sampler2D image;
out vec4 fragColor;
void main() { fragColor = texture(image, vUv); }
)";

}  // namespace

MinimalSphere::MinimalSphere(const Mesh& mesh, const std::vector<std::shared_ptr<Texture>>& textures) {
  std::string error;
  program_ = GlProgram::Build(kVertex, kFragment, &error);
  if (!program_) Fail(error);
  mvp_ = program_->Uniform("mvp");
  std::vector<float> vertices;
  // Five floats a vertex, so a stride of 20 bytes with the uv at byte 12; uvs must be at least as
  // long as positions.
  for (size_t i = 0; i < mesh.positions.size(); ++i)
    vertices.insert(vertices.end(), {mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z, mesh.uvs[i].x,
                                     mesh.uvs[i].y});
  std::vector<uint32_t> indices;
  for (const auto& sub : mesh.submeshes) {
    // Taken before the insert, so the offset is where this submesh begins, in bytes as
    // glDrawElements wants it: after a first submesh of 6 indices the second starts at 24.
    ranges_.emplace_back(indices.size() * sizeof(uint32_t), GLsizei(sub.size()));
    indices.insert(indices.end(), sub.begin(), sub.end());
  }
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &ibo_);
  // The bound vertex array records this binding, so Draw gets the indices by binding vao_ alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  Upload(textures);
}

void MinimalSphere::Upload(const std::vector<std::shared_ptr<Texture>>& textures) {
  // From the constructor the list is empty, and a count of 0 deletes nothing.
  glDeleteTextures(GLsizei(textures_.size()), textures_.data());
  textures_.clear();
  for (const auto& t : textures) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->Pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    textures_.push_back(id);
  }
}

MinimalSphere::~MinimalSphere() {
  glDeleteTextures(GLsizei(textures_.size()), textures_.data());
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteVertexArrays(1, &vao_);
}

void MinimalSphere::Draw(GLuint framebuffer, int width, int height, const Mat4& mvp) const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  program_->Use();
  glUniformMatrix4fv(mvp_, 1, GL_FALSE, mvp.Data());
  glBindVertexArray(vao_);
  // Sampler uniforms start at 0, so image reads this unit without being set here.
  glActiveTexture(GL_TEXTURE0);
  // Ends with the shorter list: three ranges and two textures draw two submeshes.
  for (size_t i = 0; i < ranges_.size() && i < textures_.size(); ++i) {
    glBindTexture(GL_TEXTURE_2D, textures_[i]);
    glDrawElements(GL_TRIANGLES, ranges_[i].second, GL_UNSIGNED_INT, reinterpret_cast<void*>(ranges_[i].first));
  }
  glBindVertexArray(0);
}

}  // namespace orv::bench

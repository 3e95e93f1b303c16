// The plain way to draw one textured sphere, as benchmarks' anchor: its own buffers, textures
// (uploaded with mipmaps when made) and program, one texture lookup, no blending, one clear.
// Needs a current context.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/scene.h"
#include "render/gl_program.h"
#include "render/mat4.h"

namespace orv::bench {

class MinimalSphere {
 public:
  MinimalSphere(const Mesh& mesh, const std::vector<std::shared_ptr<Texture>>& textures);
  ~MinimalSphere();
  MinimalSphere(const MinimalSphere&) = delete;
  MinimalSphere& operator=(const MinimalSphere&) = delete;

  void Draw(GLuint framebuffer, int width, int height, const Mat4& mvp) const;

 private:
  std::unique_ptr<GlProgram> program_;
  GLint mvp_ = -1;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  std::vector<GLuint> textures_;
  std::vector<std::pair<size_t, GLsizei>> ranges_;
};

}  // namespace orv::bench

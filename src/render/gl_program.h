// A linked GL shader program from sources written in the subset shared by GLSL 3.30 core and
// GLSL ES 3.00; the version line matching the current context is put in front. Needs a
// current context.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <string_view>

namespace orv {

class GlProgram {
 public:
  // Fails with the compiler's or linker's log.
  static std::unique_ptr<GlProgram> Build(std::string_view vertex, std::string_view fragment, std::string* error);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  void Use() const { glUseProgram(id_); }
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  explicit GlProgram(GLuint id) : id_(id) {}
  GLuint id_;
};

// True when the current context is OpenGL ES.
bool CurrentContextIsEs();

}  // namespace orv

/*
 * Turns two shader sources into one linked program: each is compiled behind the header for the
 * current context, then both are attached and linked. The first step that fails writes its log to
 * `error`, deletes the GL objects made so far and yields null; on success `error` is left
 * untouched.
 */
#include "render/gl_program.h"

#include <cstring>
#include <vector>

namespace orv {
namespace {

// GLSL wants the version line first, so sources must not carry their own. ES has no default float
// precision in fragment shaders, hence the precision lines.
std::string Header() {
  return CurrentContextIsEs() ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

GLuint Compile(GLenum kind, std::string_view body, std::string* error) {
  std::string source = Header() + std::string(body);
  GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The reported length counts the ending zero; the minimum of one byte keeps the text valid when
  // the log is empty.
  std::vector<char> log(size_t(std::max(length, 1)));
  glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
  *error = std::string("Render: ") + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
           " shader does not compile: " + log.data();
  glDeleteShader(shader);
  return 0;
}

}  // namespace

// Without a current context the version string is null and the answer is false, as for desktop GL.
bool CurrentContextIsEs() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return version && std::strstr(version, "OpenGL ES") != nullptr;
}

std::unique_ptr<GlProgram> GlProgram::Build(std::string_view vertex, std::string_view fragment, std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return nullptr;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return nullptr;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion here; they go when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    *error = std::string("Render: shader program does not link: ") + log;
    glDeleteProgram(program);
    return nullptr;
  }
  return std::unique_ptr<GlProgram>(new GlProgram(program));
}

GlProgram::~GlProgram() { glDeleteProgram(id_); }

}  // namespace orv

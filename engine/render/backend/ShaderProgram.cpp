/*
 * Turns two GLSL bodies into one linked program: BuildProgram puts the version header in front of
 * each, Compile builds the stages, and the link joins them. The bodies must not carry a #version
 * line themselves, as the header's has to come first. A failure deletes the GL objects made so far
 * and throws with the log.
 */
#include "engine/render/backend/ShaderProgram.h"

#include <stdexcept>
#include <string>

namespace engine::render_backend {
namespace {

GLuint Compile(GLenum kind, const std::string& source) {
  const GLuint s = gl::CreateShader(kind);
  const char* text = source.c_str();
  gl::ShaderSource(s, 1, &text, nullptr);
  gl::CompileShader(s);
  GLint ok = 0;
  gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
    gl::DeleteShader(s);
    throw std::runtime_error(std::string("shader does not compile: ") + log);
  }
  return s;
}

}  // namespace

GLuint BuildProgram(bool gles, const char* vertex, const char* fragment) {
  const std::string header = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                    "precision highp sampler2DShadow;\n"
                                  : "#version 330 core\n";
  const GLuint vs = Compile(GL_VERTEX_SHADER, header + vertex);
  GLuint fs = 0;
  try {
    fs = Compile(GL_FRAGMENT_SHADER, header + fragment);
  } catch (...) {
    // Compile has deleted its own failed shader by now, so only the vertex shader is left to free.
    gl::DeleteShader(vs);
    throw;
  }
  const GLuint p = gl::CreateProgram();
  gl::AttachShader(p, vs);
  gl::AttachShader(p, fs);
  gl::LinkProgram(p);
  // Still attached, the shaders are only marked here; the GL frees them along with the program.
  gl::DeleteShader(vs);
  gl::DeleteShader(fs);
  GLint ok = 0;
  gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    gl::GetProgramInfoLog(p, sizeof log, nullptr, log);
    gl::DeleteProgram(p);
    throw std::runtime_error(std::string("shaders do not link: ") + log);
  }
  return p;
}

}  // namespace engine::render_backend

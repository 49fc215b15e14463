/*
 * Compiles a vertex and a fragment shader, links them and returns the program's name, which the
 * caller owns and must delete. A failed step throws, with the log cut to fit 2048 bytes.
 */
#include "engine/render/GlProgram.h"

#include <epoxy/gl.h>

#include <stdexcept>
#include <string>

namespace rk::render {
namespace {

GLuint compile(GLenum kind, const char* source) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("a shader did not compile: ") + log);
  }
  return s;
}

}  // namespace

unsigned linkProgram(const char* vertex, const char* fragment) {
  GLuint p = glCreateProgram();
  GLuint v = compile(GL_VERTEX_SHADER, vertex), f = compile(GL_FRAGMENT_SHADER, fragment);
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Deletion only marks shaders that are still attached; GL frees them together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("a shader program did not link: ") + log);
  }
  return p;
}

}  // namespace rk::render

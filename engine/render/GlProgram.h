#pragma once
// A GLSL program compiled and linked in the current OpenGL context; throws std::runtime_error
// with the compiler's log when a shader does not build.

namespace rk::render {

unsigned linkProgram(const char* vertexSource, const char* fragmentSource);

}  // namespace rk::render

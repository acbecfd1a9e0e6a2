#pragma once
// Compiling and linking a GLSL program for the context at hand: "#version 330 core" on
// desktop OpenGL, "#version 300 es" with high precision on OpenGL ES 3.
#include "engine/render/backend/Gl.h"

namespace engine::render_backend {

// Throws std::runtime_error with the GL's log when a stage does not compile or link.
GLuint BuildProgram(bool gles, const char* vertex, const char* fragment);

}  // namespace engine::render_backend

#pragma once
// The day's light as every lit program takes it: the scenery's shaders (WorldShading) and the
// shapes' and models' (ShapeShading) take these uniforms alike, so one struct holds them, one
// GLSL chunk declares them and one call sets them.
#include "engine/render/backend/Gl.h"
#include "engine/runtime/Math.h"

namespace engine::render_backend {

struct Daylight {
  Vec3 eye{0.f};
  Vec3 sunDirection{0.f, -1.f, 0.f};  // the way the light travels
  Vec3 sunColor{1.f};                 // as it lights a surface facing it
  Vec3 skyAmbient{0.4f}, groundAmbient{0.3f};
  float fogDensity = 0.f;
  GLuint shadowTexture = 0;
  bool shadowOn = false;
};

// Declares the uniforms below; the shading chunks that take daylight start with it.
extern const char* const kDaylightGlsl;

// Hash2(cell) and Noise(p), smooth value noise on the plane, for the shading chunks' patterns;
// they follow kDaylightGlsl.
extern const char* const kValueNoiseGlsl;

// Where a program's daylight uniforms are, looked up once.
struct DaylightUniforms {
  DaylightUniforms() = default;
  explicit DaylightUniforms(GLuint program);
  GLint cameraPos = -1, sunDir = -1, sunColor = -1, skyAmbient = -1, groundAmbient = -1, fogDensity = -1,
        shadowOn = -1, shadowMap = -1;
};

// Sets them on the program in use, binding the shadow map to texture unit 0.
void SetDaylight(const DaylightUniforms& at, const Daylight& light);

}  // namespace engine::render_backend

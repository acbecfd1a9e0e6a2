/*
 * Hands the day's light to a GL program: two GLSL chunks to paste into shader source, and the
 * calls that fill the uniforms they declare. A DaylightUniforms is made from a linked program, and
 * SetDaylight then writes one Daylight through it while that same program is in use.
 */
#include "engine/render/backend/Daylight.h"

#include <glm/gtc/type_ptr.hpp>

namespace engine::render_backend {

const char* const kDaylightGlsl = R"(
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform float uFogDensity;
uniform float uShadowOn;
uniform sampler2DShadow uShadowMap;
)";

// A hash without sin: cheaper on software renderers and steady at large coordinates.
const char* const kValueNoiseGlsl = R"(
float Hash2(vec2 c) {
  vec3 p = fract(vec3(c.xyx) * 0.1031);
  p += dot(p, p.yzx + 33.33);
  return fract((p.x + p.y) * p.z);
}

float Noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash2(i), Hash2(i + vec2(1.0, 0.0)), u.x), mix(Hash2(i + vec2(0.0, 1.0)), Hash2(i + vec2(1.0)), u.x),
             u.y);
}
)";

// A name that is not an active uniform gives -1, and GL ignores writes to location -1, so a
// program need not use all of these.
DaylightUniforms::DaylightUniforms(GLuint p) {
  const auto at = [p](const char* name) { return gl::GetUniformLocation(p, name); };
  cameraPos = at("uCameraPos");
  sunDir = at("uSunDir");
  sunColor = at("uSunColor");
  skyAmbient = at("uSkyAmbient");
  groundAmbient = at("uGroundAmbient");
  fogDensity = at("uFogDensity");
  shadowOn = at("uShadowOn");
  shadowMap = at("uShadowMap");
}

void SetDaylight(const DaylightUniforms& at, const Daylight& l) {
  gl::Uniform3fv(at.cameraPos, 1, glm::value_ptr(l.eye));
  gl::Uniform3fv(at.sunDir, 1, glm::value_ptr(l.sunDirection));
  gl::Uniform3fv(at.sunColor, 1, glm::value_ptr(l.sunColor));
  gl::Uniform3fv(at.skyAmbient, 1, glm::value_ptr(l.skyAmbient));
  gl::Uniform3fv(at.groundAmbient, 1, glm::value_ptr(l.groundAmbient));
  gl::Uniform1f(at.fogDensity, l.fogDensity);
  gl::Uniform1f(at.shadowOn, l.shadowOn ? 1.f : 0.f);
  // The sampler takes the number of the texture unit, 0, not the texture's name. Unit 0 is still
  // the active one afterwards.
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, l.shadowTexture);
  gl::Uniform1i(at.shadowMap, 0);
}

}  // namespace engine::render_backend

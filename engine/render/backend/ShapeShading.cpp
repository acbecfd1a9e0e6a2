/*
 * Lights shapes in two halves that have to agree: a GLSL chunk with the shadow, light, tone, wear
 * and haze functions, and the C++ that fills its uniforms. PickLights chooses the nearest lamps on
 * the CPU, and SetShapeShading then uploads them with the daylight to the program in use. The
 * uniform names and the array size of 8 appear on both sides, so a change to one needs the same
 * change in the other.
 */
#include "engine/render/backend/ShapeShading.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <string>

namespace engine::render_backend {

// The daylight and noise chunks go first because the functions below use names from them, such as
// uShadowMap and Noise. ShapeShadow returns 1 for fully lit, and fades to that over the outer
// twelfth of the map so shadows don't end at a hard edge. ShapeTone leaves colour up to 0.75 alone
// and keeps the rest under 1: 1.25 becomes 0.75 + 0.5 * 0.25 / 0.75, about 0.92.
const std::string kShapeShadingGlsl = std::string(kDaylightGlsl) + kValueNoiseGlsl + R"(
uniform vec3 uFogColor;
uniform int uLightCount;
uniform vec4 uLightPos[8];
uniform vec4 uLightColor[8];

float ShapeShadow(vec4 shadowPos) {
  if (uShadowOn < 0.5) return 1.0;
  vec3 p = shadowPos.xyz / shadowPos.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // Eight taps over about three texels: the sun is not a point, so the edges are soft.
  const vec2 taps[8] = vec2[](vec2(-0.613, 0.617), vec2(0.170, -0.040), vec2(-0.299, 0.791), vec2(0.645, 0.493),
                              vec2(-0.651, -0.717), vec2(0.421, 0.027), vec2(-0.817, -0.271), vec2(0.977, -0.108));
  float t = 1.6 / 2048.0;
  float s = 0.0;
  for (int i = 0; i < 8; ++i) s += texture(uShadowMap, vec3(p.xy + taps[i] * t, p.z));
  vec2 edge = min(p.xy, 1.0 - p.xy);
  float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
  return mix(1.0, s * 0.125, fade);
}

// Sky and ground ambient, the sun as far as shadow lets it through, and the lamps.
vec3 ShapeLight(vec3 n, vec3 world, float shadow) {
  vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  light += uSunColor * max(dot(n, -uSunDir), 0.0) * shadow;
  for (int i = 0; i < 8; ++i) {
    if (i >= uLightCount) break;
    vec3 d = uLightPos[i].xyz - world;
    float dist = length(d);
    float fall = clamp(1.0 - dist / max(uLightPos[i].w, 0.001), 0.0, 1.0);
    light += uLightColor[i].rgb * fall * fall * max(dot(n, d / max(dist, 0.001)), 0.0);
  }
  return light;
}

// Lit colour past the knee rolls off towards white instead of clipping, so a top lit by the
// sun and the lamps together still shows its shading and its paint.
vec3 ShapeTone(vec3 c) {
  const float knee = 0.75;
  vec3 over = max(c - knee, 0.0);
  return min(c, knee) + over * (1.0 - knee) / (over + (1.0 - knee));
}

// What a flat top (an apron, a floor, a runway) shows of its wear, as a factor on its colour:
// broad patches tens of units across and a grain a unit across, the grain fading out before it
// would shimmer; walls and slopes stay as they are.
float ShapeWear(vec3 world, vec3 n) {
  vec2 w = fwidth(world.xz);
  float grainShows = clamp(1.0 - max(w.x, w.y) * 1.5, 0.0, 1.0);
  float wear = 0.95 + 0.09 * Noise(world.xz * 0.06) + 0.06 * (Noise(world.xz * 1.3) - 0.5) * grainShows;
  return mix(1.0, wear, smoothstep(0.7, 0.9, n.y));
}

// How much of the colour at world is haze; what glows by itself (scale 0.6) shows through more.
float ShapeFog(vec3 world, float scale) {
  float dist = length(world - uCameraPos) * uFogDensity;
  return (1.0 - exp(-dist * dist)) * scale;
}
)";

// Measures from eye, which must be set before this is called. Sorting pointers avoids moving the
// lights themselves.
void ShapeLighting::PickLights(const std::vector<PointLight>& lights) {
  std::vector<const PointLight*> near;
  near.reserve(lights.size());
  for (const PointLight& l : lights) near.push_back(&l);
  const size_t n = std::min<size_t>(near.size(), kShapeMaxLights);
  // Only the first n places need to be in order; n is capped by the list's size, so a short or
  // empty list is fine.
  std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(n), near.end(),
                    [&](const PointLight* a, const PointLight* b) {
                      return glm::length(a->position - eye) < glm::length(b->position - eye);
                    });
  // Slots past n go back to zero, so no lamp of an earlier pick lingers in the arrays, which are
  // uploaded whole.
  lightPos = {};
  lightColor = {};
  for (size_t i = 0; i < n; ++i) {
    lightPos[i] = glm::vec4(near[i]->position, near[i]->range);
    lightColor[i] = glm::vec4(near[i]->color.r, near[i]->color.g, near[i]->color.b, 1.f);
  }
  lightCount = static_cast<int>(n);
}

// A uniform the linked program doesn't use gets location -1, which the GL ignores when it is set.
ShapeShadingUniforms::ShapeShadingUniforms(GLuint p) : DaylightUniforms(p) {
  fogColor = gl::GetUniformLocation(p, "uFogColor");
  lightCount = gl::GetUniformLocation(p, "uLightCount");
  lightPos = gl::GetUniformLocation(p, "uLightPos");
  lightColor = gl::GetUniformLocation(p, "uLightColor");
}

void SetShapeShading(const ShapeShadingUniforms& at, const ShapeLighting& l) {
  SetDaylight(at, l);
  gl::Uniform3fv(at.fogColor, 1, glm::value_ptr(l.fogColor));
  gl::Uniform1i(at.lightCount, l.lightCount);
  // The array's vec4s lie end to end, so a pointer to the first one reaches all eight.
  gl::Uniform4fv(at.lightPos, kShapeMaxLights, glm::value_ptr(l.lightPos[0]));
  gl::Uniform4fv(at.lightColor, kShapeMaxLights, glm::value_ptr(l.lightColor[0]));
}

}  // namespace engine::render_backend

/*
 * Decides what a view can see on the CPU, and supplies the shader text and uniform values that
 * give the scenery one light and haze on the GPU. A frustum is built from a matrix, then tested
 * against spheres and boxes. A program compiled with the GLSL string has its uniform locations
 * looked up, then receives the view's values while it is in use. The uniform names in the string
 * and in the lookup must match exactly.
 */
#include "engine/render/backend/WorldShading.h"

#include <glm/gtc/type_ptr.hpp>
#include <string>

namespace engine::render_backend {

ViewFrustum::ViewFrustum(const Mat4& m) {
  const glm::mat4 t = glm::transpose(m);
  // A point is inside when -w <= x <= w in clip space, and likewise for y and z. Each bound
  // becomes a plane made of two matrix rows, such as w + x >= 0 from t[3] + t[0], with its normal
  // pointing inwards. The transpose is needed because glm indexes columns. The z pair assumes
  // OpenGL's depth range of -w to w.
  planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  // Unit normals make dot plus w a distance in world units, which Sees compares with a radius;
  // SeesBox needs only its sign.
  for (auto& p : planes) p /= glm::length(Vec3(p));
}

// With plane (1, 0, 0, 5) a centre at x = -7 lies 2 outside: radius 3 passes, radius 1 fails.
// Passing is no proof of overlap, since a sphere beyond a corner can pass every plane. The zero
// planes of a default frustum accept any radius from 0 up.
bool ViewFrustum::Sees(const Vec3& c, float r) const {
  for (const auto& p : planes)
    if (glm::dot(Vec3(p), c) + p.w < -r) return false;
  return true;
}

// Needs lo <= hi on each axis. For the normal (0.6, -0.8, 0) the corner tested is (hi.x, lo.y,
// hi.z).
bool ViewFrustum::SeesBox(const Vec3& lo, const Vec3& hi) const {
  for (const auto& p : planes) {
    // The box's corner farthest along the plane's normal: if even it is outside, all are.
    const Vec3 far{p.x >= 0.f ? hi.x : lo.x, p.y >= 0.f ? hi.y : lo.y, p.z >= 0.f ? hi.z : lo.z};
    if (glm::dot(Vec3(p), far) + p.w < 0.f) return false;
  }
  return true;
}

// The two shared pieces come first because GLSL needs names such as Noise and uSunDir declared
// before use. ShadowAt does no remapping, so its position must fall in 0..1 after the division by
// w; outside the map it returns fully lit, and the fade over the outer twelfth hides that border.
// Fog grows with the square of distance: density 0.001 at 1000 units gives d = 1 and about 63%
// haze. Daylight follows the sun's ray up to the cloud height, and the 0.1 floor limits that
// offset when the sun is low.
const std::string kWorldShadingGlsl = std::string(kDaylightGlsl) + kValueNoiseGlsl + R"(
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform float uTime;
uniform mat4 uShadowMatrix;

const float kCloudHeight = 1400.0;

// How much fine detail of this size (world units per repeat) can show without shimmering.
float Detail(vec2 p, float size) {
  vec2 w = fwidth(p / size);
  return clamp(1.0 - max(w.x, w.y) * 1.5, 0.0, 1.0);
}

float FogAt(vec3 world) {
  float d = length(world - uCameraPos) * uFogDensity;
  return 1.0 - exp(-d * d);
}

vec3 Fogged(vec3 color, vec3 world) { return mix(color, uHorizon, FogAt(world)); }

// Clouds drift slowly with the wind; 0 clear sky, 1 thick cloud.
float CloudCover(vec2 xz) {
  vec2 q = (xz + vec2(uTime * 6.0, uTime * 2.0)) / 2200.0;
  float n = Noise(q) * 0.55 + Noise(q * 2.3 + vec2(5.2, 1.3)) * 0.3 + Noise(q * 6.1 + vec2(1.7, 9.2)) * 0.15;
  return smoothstep(0.5, 0.78, n);
}

// The shade of the clouds on the ground: only their broad shapes, which is all that shows there.
float CloudShade(vec2 xz) {
  vec2 q = (xz + vec2(uTime * 6.0, uTime * 2.0)) / 2200.0;
  return smoothstep(0.55, 0.75, Noise(q) * 0.65 + Noise(q * 2.3 + vec2(5.2, 1.3)) * 0.35);
}

// The clear sky in a direction, with the sun's disc and glow.
vec3 SkyColor(vec3 dir) {
  vec3 c = mix(uHorizon, uZenith, pow(smoothstep(0.0, 0.7, max(dir.y, 0.0)), 0.7));
  float s = max(dot(dir, -uSunDir), 0.0);
  return c + uSunColor * (pow(s, 900.0) * 1.5 + pow(s, 14.0) * 0.12);
}

// Twelve taps spread over about three texels: the sun is not a point, so edges are soft.
float ShadowAt(vec4 shadowPos) {
  if (uShadowOn < 0.5) return 1.0;
  vec3 p = shadowPos.xyz / shadowPos.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  const vec2 taps[12] = vec2[](vec2(-0.326, -0.406), vec2(-0.840, -0.074), vec2(-0.696, 0.457), vec2(-0.203, 0.621),
                               vec2(0.962, -0.195), vec2(0.473, -0.480), vec2(0.519, 0.767), vec2(0.185, -0.893),
                               vec2(0.507, 0.064), vec2(0.896, 0.412), vec2(-0.322, -0.933), vec2(-0.792, -0.598));
  float t = 1.6 / 2048.0;
  float s = 0.0;
  for (int i = 0; i < 12; ++i) s += texture(uShadowMap, vec3(p.xy + taps[i] * t, p.z));
  vec2 edge = min(p.xy, 1.0 - p.xy);
  float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
  return mix(1.0, s / 12.0, fade);
}

// Open water at height 0 seen at p: the sky mirrored in moving ripples (calmer far away, where
// they would shimmer), the sun's glint, and the body's colour by depth, with foam at the edge.
vec3 WaterColor(vec3 p, float depth, float shadow) {
  vec3 v = normalize(p - uCameraPos);
  float dist = length(p - uCameraPos);
  vec2 q = p.xz;
  // Three trains of waves from different ways; their slopes tilt the surface.
  vec2 d1 = vec2(0.8, 0.6), d2 = vec2(-0.5, 0.87), d3 = vec2(0.2, -0.98);
  float a1 = dot(q, d1) * 0.21 + uTime * 1.3, a2 = dot(q, d2) * 0.37 + uTime * 1.7, a3 = dot(q, d3) * 0.67 + uTime * 2.3;
  vec2 slope = d1 * cos(a1) * 0.5 + d2 * cos(a2) * 0.3 + d3 * cos(a3) * 0.2;
  slope += (vec2(Noise(q * 0.05), Noise(q.yx * 0.05 + 3.0)) - 0.5) * 0.6;
  float calm = 1.0 - smoothstep(150.0, 2500.0, dist);
  vec3 n = normalize(vec3(slope.x * 0.12 * calm, 1.0, slope.y * 0.12 * calm));
  vec3 r = reflect(v, n);
  r.y = abs(r.y);
  vec3 sky = SkyColor(r);
  float fresnel = 0.04 + 0.96 * pow(1.0 - max(dot(-v, n), 0.0), 5.0);
  vec3 deep = vec3(0.03, 0.11, 0.18);
  vec3 shallow = vec3(0.12, 0.28, 0.27);
  vec3 body = mix(shallow, deep, smoothstep(0.0, 3.0, depth)) * (uSkyAmbient + uSunColor * 0.6 * shadow);
  vec3 c = mix(body, sky, fresnel);
  c += uSunColor * pow(max(dot(r, -uSunDir), 0.0), 300.0) * 4.0 * shadow;
  float foam = (1.0 - smoothstep(0.0, 0.35, depth)) * (0.6 + 0.4 * sin(a2 * 2.0));
  return mix(c, vec3(0.85, 0.88, 0.86), foam * 0.55);
}

// Sunlight and skylight on a surface of normal n, shadowed by the map and the clouds above p.
vec3 Daylight(vec3 n, vec3 p, float shadow) {
  vec3 toSun = -uSunDir;
  vec2 under = p.xz + toSun.xz / max(toSun.y, 0.1) * (kCloudHeight - p.y);
  float cloud = 1.0 - CloudShade(under) * 0.5;
  vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  return light + uSunColor * max(dot(n, toSun), 0.0) * shadow * cloud;
}
)";

// A name the linked program does not use yields -1, which OpenGL ignores on upload, so a shader
// may use only part of the shared GLSL.
WorldShadingUniforms::WorldShadingUniforms(GLuint p) : DaylightUniforms(p) {
  zenith = gl::GetUniformLocation(p, "uZenith");
  horizon = gl::GetUniformLocation(p, "uHorizon");
  time = gl::GetUniformLocation(p, "uTime");
  shadowMatrix = gl::GetUniformLocation(p, "uShadowMatrix");
}

// The locations must come from the program now in use, as uniform uploads go to that one. GL_FALSE
// means no transpose: glm already stores matrices by column, as OpenGL expects.
void SetWorldUniforms(const WorldShadingUniforms& at, const WorldView& v) {
  SetDaylight(at, v);
  gl::Uniform3fv(at.zenith, 1, glm::value_ptr(v.zenith));
  gl::Uniform3fv(at.horizon, 1, glm::value_ptr(v.horizon));
  gl::Uniform1f(at.time, v.seconds);
  gl::UniformMatrix4fv(at.shadowMatrix, 1, GL_FALSE, glm::value_ptr(v.shadowMatrix));
}

}  // namespace engine::render_backend

#pragma once
// What the scenery's passes (sky, terrain, forests, buildings) share: the view they draw for,
// the day's light and haze, and the GLSL they all include (noise, fog, the sky's colour,
// clouds, soft shadows and the look of water), so land, water and sky meet without a seam.
#include <array>
#include <string>

#include "engine/render/backend/Daylight.h"
#include "engine/render/backend/Gl.h"
#include "engine/runtime/Math.h"

namespace engine::render_backend {

struct ViewFrustum {
  std::array<glm::vec4, 6> planes{};
  ViewFrustum() = default;
  explicit ViewFrustum(const Mat4& m);  // m: the view-projection matrix
  bool Sees(const Vec3& center, float radius) const;
  // Whether any of the box from lo to hi may lie inside: tighter than a sphere round a flat
  // box (a piece of ground), which reaches far above and below it.
  bool SeesBox(const Vec3& lo, const Vec3& hi) const;
};

// The eye, the sun, the ambient, the haze's density and the shadow map come from Daylight.
struct WorldView : Daylight {
  Mat4 viewProj{1.f};
  float viewportWidth = 1.f;  // pixels
  ViewFrustum frustum;
  Vec3 zenith{0.2f, 0.4f, 0.8f}, horizon{0.7f, 0.8f, 0.9f};  // the horizon's colour is the haze's
  float seconds = 0.f;  // for what moves by itself: ripples, clouds, leaves
  Mat4 shadowMatrix{1.f};
};

// The GLSL every scenery shader starts with (after the version line).
extern const std::string kWorldShadingGlsl;

// Where a program's uniforms from kWorldShadingGlsl are, looked up once.
struct WorldShadingUniforms : DaylightUniforms {
  WorldShadingUniforms() = default;
  explicit WorldShadingUniforms(GLuint program);
  GLint zenith = -1, horizon = -1, time = -1, shadowMatrix = -1;
};

// Sets them on the program in use, binding the shadow map to texture unit 0.
void SetWorldUniforms(const WorldShadingUniforms& at, const WorldView& view);

}  // namespace engine::render_backend

#pragma once
// The light of what stands in the world, shared by the primitive shapes and the model files:
// sky and ground ambient, the sun with its soft shadow, the nearest lamps and the haze. One
// GLSL chunk declares the uniforms and the functions; ShapeLighting fills them.
#include <array>
#include <string>
#include <vector>

#include "engine/render/backend/Daylight.h"
#include "engine/render/backend/Gl.h"
#include "engine/render/backend/SceneContent.h"

namespace engine::render_backend {

// Declares the uniforms below and ShapeShadow(shadowPos), ShapeLight(n, world, shadow) and
// ShapeFog(world, scale); a fragment shader includes it after the version line.
extern const std::string kShapeShadingGlsl;

inline constexpr int kShapeMaxLights = 8;

// Daylight, with the haze's colour and the lamps.
struct ShapeLighting : Daylight {
  Vec3 fogColor{0.7f};
  int lightCount = 0;
  std::array<glm::vec4, kShapeMaxLights> lightPos{}, lightColor{};  // lightPos.w: range

  // The lamps nearest the camera, at most kShapeMaxLights of them.
  void PickLights(const std::vector<PointLight>& lights);
};

// Where a program's shading uniforms are, looked up once.
struct ShapeShadingUniforms : DaylightUniforms {
  ShapeShadingUniforms() = default;
  explicit ShapeShadingUniforms(GLuint program);
  GLint fogColor = -1, lightCount = -1, lightPos = -1, lightColor = -1;
};

// Sets them on the program in use, binding the shadow map to texture unit 0.
void SetShapeShading(const ShapeShadingUniforms& at, const ShapeLighting& light);

}  // namespace engine::render_backend

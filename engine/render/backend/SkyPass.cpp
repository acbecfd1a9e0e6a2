/*
 * Fills the viewport with sky, clouds and far water, using one triangle whose corners come from
 * gl_VertexID, so there is no vertex buffer. The fragment shader rebuilds each pixel's view ray
 * from the inverse view-projection matrix and colours whatever it meets. Draw runs without a depth
 * test and covers what is already in the viewport, so it has to come before the world's other
 * passes.
 */
#include "engine/render/backend/SkyPass.h"

#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "engine/render/backend/ShaderProgram.h"

namespace engine::render_backend {
namespace {

// A triangle over the whole viewport; each pixel looks up the sky in its view direction.
const char* const kVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 0.999, 1.0);
}
)";

// The ray runs from the pixel's point on the near plane towards the one on the far plane. Going
// down, it meets the water at y = 0: from height 100 with dir.y = -0.5 that is 200 units along.
// Clouds keeps dir.y at 1e-4 or more, so a level ray doesn't divide by zero.
const char* const kFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
out vec4 fragColor;

vec3 Clouds(vec3 from, vec3 dir, vec3 sky) {
  if (from.y >= kCloudHeight) return sky;
  float t = (kCloudHeight - from.y) / max(dir.y, 1e-4);
  vec3 p = from + dir * t;
  float cover = CloudCover(p.xz);
  if (cover <= 0.0) return sky;
  // Pale where thin and lit, grey-blue underneath where thick; brighter towards the sun.
  vec3 cloud = mix(vec3(0.84, 0.86, 0.91), vec3(0.6, 0.64, 0.73), cover * cover * 0.7);
  cloud += uSunColor * pow(max(dot(dir, -uSunDir), 0.0), 6.0) * 0.15;
  float far = smoothstep(3000.0, 24000.0, t);
  return mix(sky, mix(cloud, uHorizon, far), cover * (1.0 - far * 0.85));
}

void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 from = a.xyz / a.w;
  vec3 dir = normalize(b.xyz / b.w - from);
  vec3 color;
  if (dir.y >= 0.0) {
    color = Clouds(from, dir, SkyColor(dir));
  } else if (from.y > 0.0) {
    vec3 p = from + dir * (from.y / -dir.y);
    color = mix(WaterColor(p, 12.0, 1.0), uHorizon, FogAt(p));
  } else {
    color = vec3(0.04, 0.12, 0.16);
  }
  fragColor = vec4(color, 1.0);
}
)";

}  // namespace

SkyPass::SkyPass(bool gles) {
  const std::string fragment = kWorldShadingGlsl + kFragment;
  program_ = BuildProgram(gles, kVertex, fragment.c_str());
  invViewProjAt_ = gl::GetUniformLocation(program_, "uInvViewProj");
  world_ = WorldShadingUniforms(program_);
  // Holds no attributes, but a core profile context refuses to draw without a vertex array bound.
  gl::GenVertexArrays(1, &vao_);
}

SkyPass::~SkyPass() {
  gl::DeleteVertexArrays(1, &vao_);
  gl::DeleteProgram(program_);
}

// Depth test, blending and culling stay off afterwards; a later pass must turn on what it needs.
void SkyPass::Draw(const WorldView& view, int& drawCalls) {
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_BLEND);
  gl::Disable(GL_CULL_FACE);
  gl::UseProgram(program_);
  SetWorldUniforms(world_, view);
  const Mat4 inv = glm::inverse(view.viewProj);
  gl::UniformMatrix4fv(invViewProjAt_, 1, GL_FALSE, glm::value_ptr(inv));
  gl::BindVertexArray(vao_);
  gl::DrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls;
  gl::BindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace engine::render_backend

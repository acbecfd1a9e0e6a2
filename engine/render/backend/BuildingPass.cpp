#include "engine/render/backend/BuildingPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "engine/render/Building.h"
#include "engine/render/Noise.h"
#include "engine/render/backend/Primitives.h"
#include "engine/render/backend/ShaderProgram.h"
#include "engine/runtime/GameObject.h"

namespace engine::render_backend {
namespace {

constexpr float kBuildingRange = 6000.f;

const char* const kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aFacade;
layout(location = 7) in vec4 aRoof;
layout(location = 8) in vec4 aStyle;
layout(location = 9) in vec4 aSize;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
out vec3 vLocalNormal;
out vec4 vFacade;
out vec4 vRoof;
out vec4 vStyle;
out vec3 vSize;
out vec4 vShadow;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(model) * (aNormal / (aSize.xyz * aSize.xyz));
  vLocal = aPosition * aSize.xyz + vec3(0.0, aSize.y * 0.5, 0.0);  // metres, from the middle of its foot
  vLocalNormal = aNormal;
  vFacade = aFacade;
  vRoof = aRoof;
  vStyle = aStyle;
  vSize = aSize.xyz;
  vShadow = uShadowMatrix * world;
  gl_Position = uViewProj * world;
}
)";

const char* const kFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec3 vLocalNormal;
in vec4 vFacade;
in vec4 vRoof;
in vec4 vStyle;
in vec3 vSize;
in vec4 vShadow;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 ln = vLocalNormal;
  float kind = vStyle.z;
  float floorHeight = max(vStyle.x, 2.0);
  bool glassWalls = abs(kind - 1.0) < 0.5;
  float bay = glassWalls ? 1.6 : 3.2;
  // Along the wall and up it, in metres.
  vec2 wall = vec2(abs(ln.x) > 0.5 ? vLocal.z : vLocal.x, vLocal.y);
  float detail = Detail(wall, bay);
  vec2 cell = floor(vec2(wall.x / bay, wall.y / floorHeight));
  vec2 f = vec2(fract(wall.x / bay), fract(wall.y / floorHeight));
  float shadow = ShadowAt(vShadow);
  vec3 lit = Daylight(n, vWorld, shadow);

  vec3 facade = vFacade.rgb * (0.92 + 0.08 * Noise(wall * 0.6 + vec2(vStyle.w * 13.0)));
  facade *= 0.82 + 0.18 * smoothstep(0.0, 2.5, vLocal.y);  // weathered near the ground
  vec3 v = normalize(vWorld - uCameraPos);
  vec3 r = reflect(v, n);
  float fresnel = 0.25 + 0.75 * pow(1.0 - max(dot(-v, n), 0.0), 3.0);
  vec3 glass = mix(vec3(0.08, 0.11, 0.15), SkyColor(r), 0.3 + 0.5 * fresnel) * (0.65 + 0.35 * shadow);
  float on = step(Hash2(cell + vec2(vStyle.w * 7.0, 3.0)), vStyle.y);
  glass = mix(glass, vec3(1.0, 0.86, 0.6), on * 0.5);

  float window;
  if (glassWalls) {
    window = step(0.1, f.y) * step(0.06, f.x);
  } else if (vLocal.y < floorHeight && kind < 3.5) {
    window = step(0.12, f.y) * step(f.y, 0.8) * step(0.08, fract(wall.x / 6.0));  // shop fronts
  } else {
    window = step(0.28, f.y) * step(f.y, 0.82) * step(0.18, f.x) * step(f.x, 0.82);
  }
  window *= step(vLocal.y, vSize.y - 0.7);  // a cornice along the top
  if (abs(kind - 3.0) < 0.5) window = 0.0;  // plant rooms have none
  vec3 wallColor = mix(facade * lit, glass, window);
  vec3 far = mix(facade * lit, glass, glassWalls ? 0.7 : 0.3);
  vec3 color = mix(far, wallColor, detail);

  if (abs(kind - 2.0) < 0.5) {
    // A gable roof: tiles in courses down the slopes, the gable ends in the walls' colour.
    float courses = 0.9 + 0.1 * sin(vLocal.y * 18.0) * Detail(vec2(vLocal.y), 0.35);
    vec3 tiles = vRoof.rgb * courses * (0.9 + 0.2 * Noise(vLocal.xz * 0.8 + vec2(vStyle.w)));
    color = (abs(ln.x) > 0.5 ? facade : tiles) * lit;
  } else if (ln.y > 0.5) {
    // A flat roof: gravel, and a parapet round its edge.
    float edge = min(vSize.x * 0.5 - abs(vLocal.x), vSize.z * 0.5 - abs(vLocal.z));
    vec3 gravel = vRoof.rgb * (0.85 + 0.3 * Noise(vLocal.xz * 1.7));
    color = mix(facade * 0.95, gravel, smoothstep(0.5, 0.8, edge)) * lit;
  }
  fragColor = vec4(Fogged(color, vWorld), 1.0);
}
)";

struct GableVertex {
  Vec3 position, normal;
};

// A ridge along x: the foot fills -0.5..0.5 in x and z at y -0.5, the ridge at y 0.5, z 0.
MeshData GableMesh() {
  const Vec3 a{-0.5f, -0.5f, -0.5f}, b{0.5f, -0.5f, -0.5f}, c{0.5f, -0.5f, 0.5f}, d{-0.5f, -0.5f, 0.5f};
  const Vec3 ra{-0.5f, 0.5f, 0.f}, rb{0.5f, 0.5f, 0.f};
  const Vec3 faces[][4] = {{a, b, rb, ra}, {c, d, ra, rb}};
  const Vec3 ends[][3] = {{a, ra, d}, {b, c, rb}};
  MeshData m;
  auto add = [&](const Vec3& p, const Vec3& n) {
    m.vertices.push_back({p, n});
    return static_cast<uint16_t>(m.vertices.size() - 1);
  };
  auto facing = [](const Vec3& p, const Vec3& q, const Vec3& r) {
    Vec3 n = glm::normalize(glm::cross(q - p, r - p));
    if (glm::dot(n, (p + q + r) / 3.f - Vec3(0.f, -0.5f, 0.f)) < 0.f) n = -n;  // outwards
    return n;
  };
  for (const auto& q : faces) {
    const Vec3 n = facing(q[0], q[1], q[2]);
    const uint16_t i0 = add(q[0], n), i1 = add(q[1], n), i2 = add(q[2], n), i3 = add(q[3], n);
    m.indices.insert(m.indices.end(), {i0, i1, i2, i0, i2, i3});
  }
  for (const auto& t : ends) {
    const Vec3 n = facing(t[0], t[1], t[2]);
    const uint16_t i0 = add(t[0], n), i1 = add(t[1], n), i2 = add(t[2], n);
    m.indices.insert(m.indices.end(), {i0, i1, i2});
  }
  return m;
}

BuildingPass::Instance Part(const Mat4& frame, const Vec3& offset, const Vec3& size, const Building& b,
                            BuildingPass::Kind kind, float own) {
  BuildingPass::Instance i;
  i.model = glm::scale(glm::translate(frame, offset), size);
  const Color& f = kind == BuildingPass::kPlant ? Color{0.62f, 0.62f, 0.6f, 1.f} : b.facade;
  i.facade[0] = f.r, i.facade[1] = f.g, i.facade[2] = f.b, i.facade[3] = 1.f;
  i.roof[0] = b.roofColor.r, i.roof[1] = b.roofColor.g, i.roof[2] = b.roofColor.b, i.roof[3] = 1.f;
  i.style[0] = b.floorHeight, i.style[1] = b.litWindows, i.style[2] = static_cast<float>(kind),
  i.style[3] = own;
  i.size[0] = size.x, i.size[1] = size.y, i.size[2] = size.z, i.size[3] = 0.f;
  return i;
}

}  // namespace

void BuildingPass::AddParts(const Building& b, std::vector<Instance>& blocks, std::vector<Instance>& gables) {
  const Mat4 frame = b.transform().localToWorldMatrix();
  const Vec3 at = b.transform().position();
  const float own = noise::Hash(static_cast<int>(at.x), static_cast<int>(at.z), 3u);
  const Vec3 s = glm::max(b.size, Vec3(0.1f));
  switch (b.roof) {
    case Building::Roof::Pitched: {
      blocks.push_back(Part(frame, {}, s, b, kUnderGable, own));
      const float rise = std::min(s.x, s.z) * 0.32f;
      gables.push_back(Part(frame, {0.f, s.y * 0.5f + rise * 0.5f, 0.f}, {s.x * 1.04f, rise, s.z * 1.08f}, b,
                            kGable, own));
      break;
    }
    case Building::Roof::Glass:
    case Building::Roof::Flat: {
      blocks.push_back(Part(frame, {}, s, b, b.roof == Building::Roof::Glass ? kGlass : kFlatRoofed, own));
      // Plant on the roof, off to one side, as big as the roof allows.
      const Vec3 plant{std::min(s.x * 0.3f, 14.f), std::min(2.8f, s.y * 0.2f), std::min(s.z * 0.25f, 12.f)};
      const float side = own < 0.5f ? -1.f : 1.f;
      blocks.push_back(Part(frame, {side * s.x * 0.18f, (s.y + plant.y) * 0.5f, (own - 0.5f) * s.z * 0.3f},
                            plant, b, kPlant, own));
      break;
    }
  }
}

BuildingPass::BuildingPass(bool gles) {
  const std::string fragment = std::string(kWorldShadingGlsl) + kFragment;
  program_ = BuildProgram(gles, kVertex, fragment.c_str());
  gl::GenBuffers(1, &instanceBuffer_);
  box_ = UploadInstancedMesh(MakePrimitive(MeshRenderer::Primitive::Box), instanceBuffer_, 2, 9);
  gable_ = UploadInstancedMesh(GableMesh(), instanceBuffer_, 2, 9);
}

BuildingPass::~BuildingPass() {
  DeleteMesh(box_);
  DeleteMesh(gable_);
  gl::DeleteBuffers(1, &instanceBuffer_);
  gl::DeleteProgram(program_);
}

void BuildingPass::Draw(const WorldView& view, const std::vector<const Building*>& buildings,
                        int& drawCalls) {
  blocks_.clear();
  gables_.clear();
  for (const Building* b : buildings) {
    const Vec3 middle = b->transform().position();
    const float reach = 0.6f * glm::length(b->size) + 2.f;
    if (glm::length(middle - view.eye) - reach > kBuildingRange || !view.frustum.Sees(middle, reach))
      continue;
    AddParts(*b, blocks_, gables_);
  }
  if (blocks_.empty()) return;
  const size_t total = blocks_.size() + gables_.size();
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(blocks_.size() * sizeof(Instance)),
                    blocks_.data());
  gl::BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(blocks_.size() * sizeof(Instance)),
                    static_cast<GLsizeiptr>(gables_.size() * sizeof(Instance)), gables_.data());

  gl::UseProgram(program_);
  SetWorldUniforms(program_, view);
  gl::UniformMatrix4fv(gl::GetUniformLocation(program_, "uViewProj"), 1, GL_FALSE,
                       glm::value_ptr(view.viewProj));
  gl::Disable(GL_CULL_FACE);
  auto draw = [&](const MeshBuffers& mesh, size_t first, size_t count) {
    if (count == 0) return;
    gl::BindVertexArray(mesh.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t base = first * sizeof(Instance);
    auto attrib = [&](GLuint location, size_t offset) {
      gl::VertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + offset));
    };
    for (GLuint c = 0; c < 4; ++c) attrib(2 + c, offsetof(Instance, model) + c * sizeof(glm::vec4));
    attrib(6, offsetof(Instance, facade));
    attrib(7, offsetof(Instance, roof));
    attrib(8, offsetof(Instance, style));
    attrib(9, offsetof(Instance, size));
    gl::DrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                              static_cast<GLsizei>(count));
    ++drawCalls;
  };
  draw(box_, 0, blocks_.size());
  draw(gable_, blocks_.size(), gables_.size());
  gl::BindVertexArray(0);
  gl::BindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace engine::render_backend

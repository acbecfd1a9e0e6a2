#include "engine/render/backend/ForestPass.h"

#include <cmath>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "engine/render/Forest.h"
#include "engine/render/backend/ShaderProgram.h"
#include "engine/runtime/GameObject.h"

namespace engine::render_backend {
namespace {

constexpr float kTreeRange = 5000.f;  // past this the haze hides a wood
constexpr float kNearWood = 1400.f;   // nearer woods get the detailed trees, farther ones plain shapes
constexpr float kTwoPi = 6.2831853f;

const char* const kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aPart;
layout(location = 3) in vec4 aPlace;
layout(location = 4) in vec4 aLook;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform float uTime;
out vec3 vWorld;
out vec3 vNormal;
out float vPart;
out float vTint;
out float vConifer;
out float vY;
out vec4 vShadow;
void main() {
  float c = cos(aLook.z);
  float s = sin(aLook.z);
  vec3 local = vec3(aPosition.x * c - aPosition.z * s, aPosition.y, aPosition.x * s + aPosition.z * c);
  vec3 n = vec3(aNormal.x * c - aNormal.z * s, aNormal.y, aNormal.x * s + aNormal.z * c);
  vec3 scale = vec3(aLook.x, aPlace.w, aLook.x);
  vec3 world = aPlace.xyz + local * scale;
  // Crowns sway a little in the wind, the tops most.
  float sway = 0.012 * aPlace.w * aPosition.y * aPosition.y * aPart;
  world.xz += vec2(sin(uTime * 1.3 + aPlace.x * 0.11), cos(uTime * 1.1 + aPlace.z * 0.13)) * sway;
  vWorld = world;
  vNormal = n / scale;
  vPart = aPart;
  vTint = aLook.y;
  vConifer = aLook.w;
  vY = aPosition.y;
  vShadow = uShadowMatrix * vec4(world, 1.0);
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* const kFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in float vPart;
in float vTint;
in float vConifer;
in float vY;
in vec4 vShadow;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 leaves = vConifer > 0.5 ? mix(vec3(0.09, 0.20, 0.10), vec3(0.17, 0.30, 0.13), vTint)
                               : mix(vec3(0.19, 0.34, 0.13), vec3(0.34, 0.45, 0.16), vTint);
  leaves *= 0.8 + 0.4 * Noise(vWorld.xz * 1.1 + vec2(vWorld.y * 1.7));
  // Inside and under the crown the light is less.
  leaves *= mix(0.5, 1.1, smoothstep(0.15, 1.0, vY));
  vec3 color = vPart > 0.5 ? leaves : vec3(0.28, 0.21, 0.15);
  float shadow = ShadowAt(vShadow);
  // Leaves let light through: the shaded side is not as dark as a solid's.
  vec3 light = Daylight(n, vWorld, shadow) * 0.8 + uSunColor * 0.18 * shadow;
  fragColor = vec4(Fogged(color * light, vWorld), 1.0);
}
)";

struct TreeVertex {
  float position[3];
  float normal[3];
  float part;
};

// A ring of sides round the y axis from (r0 at y0) to (r1 at y1), facing out.
void Frustum(std::vector<TreeVertex>& v, std::vector<uint16_t>& idx, int sides, float y0, float r0, float y1,
             float r1, float part) {
  const auto base = static_cast<uint16_t>(v.size());
  const float slope = (r0 - r1) / std::max(y1 - y0, 1e-4f);
  for (int k = 0; k <= sides; ++k) {
    const float a = kTwoPi * static_cast<float>(k) / sides;
    const Vec3 n = glm::normalize(Vec3(std::cos(a), slope, std::sin(a)));
    v.push_back({{std::cos(a) * r0, y0, std::sin(a) * r0}, {n.x, n.y, n.z}, part});
    v.push_back({{std::cos(a) * r1, y1, std::sin(a) * r1}, {n.x, n.y, n.z}, part});
  }
  for (int k = 0; k < sides; ++k) {
    const auto i = static_cast<uint16_t>(base + 2 * k);
    idx.insert(idx.end(),
               {i, static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 2), static_cast<uint16_t>(i + 2),
                static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 3)});
  }
}

// An ellipsoid crown of radius rx round and ry high, centred at height cy.
void Crown(std::vector<TreeVertex>& v, std::vector<uint16_t>& idx, int sides, int rings, float cy, float rx,
           float ry) {
  const auto base = static_cast<uint16_t>(v.size());
  for (int ring = 0; ring <= rings; ++ring) {
    const float t = 3.1415927f * static_cast<float>(ring) / rings;
    for (int k = 0; k <= sides; ++k) {
      const float a = kTwoPi * static_cast<float>(k) / sides;
      const Vec3 unit{std::sin(t) * std::cos(a), -std::cos(t), std::sin(t) * std::sin(a)};
      const Vec3 n = glm::normalize(Vec3(unit.x / rx, unit.y / ry, unit.z / rx));
      v.push_back({{unit.x * rx, cy + unit.y * ry, unit.z * rx}, {n.x, n.y, n.z}, 1.f});
    }
  }
  for (int ring = 0; ring < rings; ++ring)
    for (int k = 0; k < sides; ++k) {
      const auto i = static_cast<uint16_t>(base + ring * (sides + 1) + k);
      const auto up = static_cast<uint16_t>(i + sides + 1);
      idx.insert(idx.end(), {i, up, static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 1), up,
                             static_cast<uint16_t>(up + 1)});
    }
}

}  // namespace

struct ForestPass::Wood {
  // What the trees were scattered from; a change scatters them again.
  Vec3 origin{0.f};
  float radius = 0.f, treeHeight = 0.f, conifers = 0.f;
  int count = 0, seed = 0;
  std::vector<TreeInstance> conifer, broadleaf;
  bool seen = false;

  bool Matches(const Forest& f, const Vec3& at) const {
    return origin == at && radius == f.radius && treeHeight == f.treeHeight && conifers == f.conifers &&
           count == f.count && seed == f.seed;
  }
};

ForestPass::ForestPass(bool gles) {
  const std::string fragment = std::string(kWorldShadingGlsl) + kFragment;
  program_ = BuildProgram(gles, kVertex, fragment.c_str());
  gl::GenBuffers(1, &instanceBuffer_);
  MakeMesh(meshes_[kConifer], true, true);
  MakeMesh(meshes_[kBroadleaf], false, true);
  MakeMesh(meshes_[kFarConifer], true, false);
  MakeMesh(meshes_[kFarBroadleaf], false, false);
}

ForestPass::~ForestPass() {
  for (TreeMesh& m : meshes_) {
    gl::DeleteVertexArrays(1, &m.vao);
    gl::DeleteBuffers(1, &m.vertices);
    gl::DeleteBuffers(1, &m.indices);
  }
  gl::DeleteBuffers(1, &instanceBuffer_);
  gl::DeleteProgram(program_);
}

// A tree one unit high and one crown-width across, its foot at the origin.
void ForestPass::MakeMesh(TreeMesh& mesh, bool conifer, bool detailed) {
  std::vector<TreeVertex> v;
  std::vector<uint16_t> idx;
  if (conifer && detailed) {
    Frustum(v, idx, 8, 0.f, 0.05f, 0.25f, 0.04f, 0.f);
    Frustum(v, idx, 8, 0.14f, 0.5f, 0.72f, 0.02f, 1.f);
    Frustum(v, idx, 8, 0.45f, 0.36f, 1.f, 0.f, 1.f);
  } else if (conifer) {
    Frustum(v, idx, 4, 0.1f, 0.45f, 1.f, 0.f, 1.f);
  } else if (detailed) {
    Frustum(v, idx, 8, 0.f, 0.06f, 0.42f, 0.045f, 0.f);
    Crown(v, idx, 8, 5, 0.62f, 0.5f, 0.38f);
  } else {
    Crown(v, idx, 4, 2, 0.62f, 0.5f, 0.38f);
  }
  gl::GenVertexArrays(1, &mesh.vao);
  gl::BindVertexArray(mesh.vao);
  gl::GenBuffers(1, &mesh.vertices);
  gl::BindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(TreeVertex)), v.data(),
                 GL_STATIC_DRAW);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TreeVertex), nullptr);
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(TreeVertex),
                          reinterpret_cast<const void*>(offsetof(TreeVertex, normal)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(TreeVertex),
                          reinterpret_cast<const void*>(offsetof(TreeVertex, part)));
  gl::GenBuffers(1, &mesh.indices);
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint16_t)), idx.data(),
                 GL_STATIC_DRAW);
  mesh.indexCount = static_cast<GLsizei>(idx.size());
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  for (GLuint a = 3; a <= 4; ++a) {
    gl::EnableVertexAttribArray(a);
    gl::VertexAttribDivisor(a, 1);
  }
  gl::BindVertexArray(0);
}

const ForestPass::Wood& ForestPass::WoodOf(const Forest& forest) {
  const Vec3 at = forest.transform().position();
  Wood& wood = woods_[&forest];
  if (!wood.Matches(forest, at) || (wood.conifer.empty() && wood.broadleaf.empty() && forest.count > 0)) {
    wood =
        Wood{at, forest.radius, forest.treeHeight, forest.conifers, forest.count, forest.seed, {}, {}, false};
    for (const Forest::Tree& t : forest.Trees()) {
      const float turn = t.tint * kTwoPi * 7.f;
      TreeInstance i{{t.position.x, t.position.y, t.position.z, t.height},
                     {t.width, t.tint, turn, t.conifer ? 1.f : 0.f}};
      (t.conifer ? wood.conifer : wood.broadleaf).push_back(i);
    }
  }
  wood.seen = true;
  return wood;
}

void ForestPass::Draw(const WorldView& view, const std::vector<const Forest*>& forests, int& drawCalls,
                      int& treesDrawn) {
  for (auto& [forest, wood] : woods_) wood.seen = false;
  for (auto& list : instances_) list.clear();
  for (const Forest* forest : forests) {
    const Wood& wood = WoodOf(*forest);
    const Vec3 middle = wood.origin + Vec3(0.f, wood.treeHeight * 0.5f, 0.f);
    const float reach = wood.radius + wood.treeHeight * 1.4f;
    const float distance = glm::length(middle - view.eye) - reach;
    if (distance > kTreeRange || !view.frustum.Sees(middle, reach)) continue;
    const bool near = distance < kNearWood;
    auto& conifers = instances_[near ? kConifer : kFarConifer];
    auto& broadleaves = instances_[near ? kBroadleaf : kFarBroadleaf];
    conifers.insert(conifers.end(), wood.conifer.begin(), wood.conifer.end());
    broadleaves.insert(broadleaves.end(), wood.broadleaf.begin(), wood.broadleaf.end());
  }
  // Woods whose Forest is gone (or was not drawn this frame) are let go.
  std::erase_if(woods_, [](const auto& entry) { return !entry.second.seen; });
  upload_.clear();
  for (const auto& list : instances_) upload_.insert(upload_.end(), list.begin(), list.end());
  if (upload_.empty()) return;
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(TreeInstance)),
                 upload_.data(), GL_STREAM_DRAW);

  gl::UseProgram(program_);
  SetWorldUniforms(program_, view);
  gl::UniformMatrix4fv(gl::GetUniformLocation(program_, "uViewProj"), 1, GL_FALSE,
                       glm::value_ptr(view.viewProj));
  gl::Disable(GL_CULL_FACE);
  size_t first = 0;
  for (int m = 0; m < kMeshes; ++m) {
    const size_t count = instances_[m].size();
    if (count == 0) continue;
    const TreeMesh& mesh = meshes_[m];
    gl::BindVertexArray(mesh.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t base = first * sizeof(TreeInstance);
    gl::VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(TreeInstance),
                            reinterpret_cast<const void*>(base));
    gl::VertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(TreeInstance),
                            reinterpret_cast<const void*>(base + offsetof(TreeInstance, look)));
    gl::DrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                              static_cast<GLsizei>(count));
    ++drawCalls;
    treesDrawn += static_cast<int>(count);
    first += count;
  }
  gl::BindVertexArray(0);
  gl::BindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace engine::render_backend

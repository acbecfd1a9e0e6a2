/*
 * Draws forests as single trees whose meshes get simpler with distance. Prepare scatters each
 * Forest into cells of trees and keeps them until its settings or position change. Draw asks
 * visible_ which of those trees the view needs at which level; when that answer changes, Upload
 * writes them all out, corner by corner, into the layout's vertex and index buffers. Each level
 * that has trees then takes one draw call. Prepare has to run before the frame's Draw calls, which
 * read the cells it gathered.
 */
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

constexpr float kTwoPi = 6.2831853f;
// The trees shrink into the ground over the last stretch before the range, so none pops out.
constexpr float kFadeShare = 0.2f;

// The near levels' corners come turned and sized for their tree; the facing level's are the
// unit tree's, turned here to the eye (FACING defined).
const char* const kVertex = R"(
layout(location = 0) in vec3 aOffset;  // from the foot
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aFoot;    // x, y, z; how far the corner sways in the wind
layout(location = 3) in vec4 aLook;    // crown width, height, tint; 1 leaves + 2 conifer
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform float uTime;
uniform vec2 uRange;  // the trees shrink from x to nothing at y
out vec4 vWorld;      // and the height up the unit tree
out vec3 vNormal;
flat out vec3 vLook;  // leaves, tint, conifer: the same at every corner of a triangle
void main() {
  vec3 offset = aOffset;
  vec3 n = aNormal;
#ifdef FACING
  vec2 toEye = normalize(uCameraPos.xz - aFoot.xz + vec2(1e-3, 0.0));
  float c = toEye.y;
  float s = -toEye.x;
  vec3 scale = vec3(aLook.x, aLook.y, aLook.x);
  offset = vec3(aOffset.x * c - aOffset.z * s, aOffset.y, aOffset.x * s + aOffset.z * c) * scale;
  n = vec3(aNormal.x * c - aNormal.z * s, aNormal.y, aNormal.x * s + aNormal.z * c) / scale;
#endif
  float fade = max(1.0 - smoothstep(uRange.x, uRange.y, length(aFoot.xyz - uCameraPos)), 1e-3);
  vec3 world = aFoot.xyz + offset * fade;
  // Crowns sway a little in the wind, the tops most.
  world.xz += vec2(sin(uTime * 1.3 + aFoot.x * 0.11), cos(uTime * 1.1 + aFoot.z * 0.13)) * (aFoot.w * fade);
  vWorld = vec4(world, offset.y / aLook.y);
  vNormal = n;
  float conifer = step(1.5, aLook.w);
  vLook = vec3(aLook.w - 2.0 * conifer, aLook.z, conifer);
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Goes after kWorldShadingGlsl, which has to supply Noise, ShadowAt, Daylight, Fogged and
// uShadowMatrix. The vertex shader has already split the kind in aLook.w: 3 arrives as leaves 1
// and conifer 1, 2 as leaves 0 and conifer 1. The bark colour is the same for both kinds of tree.
const char* const kFragment = R"(
in vec4 vWorld;
in vec3 vNormal;
flat in vec3 vLook;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float vPart = vLook.x;
  float vTint = vLook.y;
  float vConifer = vLook.z;
  float vY = vWorld.w;
  vec3 leaves = vConifer > 0.5 ? mix(vec3(0.09, 0.20, 0.10), vec3(0.17, 0.30, 0.13), vTint)
                               : mix(vec3(0.19, 0.34, 0.13), vec3(0.34, 0.45, 0.16), vTint);
  leaves *= 0.8 + 0.4 * Noise(vWorld.xz * 1.1 + vec2(vWorld.y * 1.7));
  // Inside and under the crown the light is less.
  leaves *= mix(0.5, 1.1, smoothstep(0.15, 1.0, vY));
  vec3 color = vPart > 0.5 ? leaves : vec3(0.28, 0.21, 0.15);
  float shadow = ShadowAt(uShadowMatrix * vec4(vWorld.xyz, 1.0));
  // Leaves let light through: the shaded side is not as dark as a solid's.
  vec3 light = Daylight(n, vWorld.xyz, shadow) * 0.8 + uSunColor * 0.18 * shadow;
  fragColor = vec4(Fogged(color * light, vWorld.xyz), 1.0);
}
)";

using TreeVertex = ForestPass::UnitVertex;
using Vertices = std::vector<TreeVertex>;
using Indices = std::vector<uint16_t>;

// A ring of sides round the y axis from (r0 at y0) to (r1 at y1), facing out.
void Frustum(Vertices& v, Indices& idx, int sides, float y0, float r0, float y1, float r1, float part) {
  // The mesh may already hold other parts, so the new indices count from its present size.
  const auto base = static_cast<uint16_t>(v.size());
  // For the plain conifer this is 0.45 / 0.9 = 0.5: the side's normal rises by half of what it
  // points outward. The lower bound on the height keeps a flat ring from dividing by zero.
  const float slope = (r0 - r1) / std::max(y1 - y0, 1e-4f);
  // The last column repeats the first at a full turn, so 8 sides give 9 columns and 18 vertices.
  // Both ends share a normal, as a cone's side leans alike all the way up.
  for (int k = 0; k <= sides; ++k) {
    const float a = kTwoPi * static_cast<float>(k) / sides;
    const Vec3 n = glm::normalize(Vec3(std::cos(a), slope, std::sin(a)));
    v.push_back({{std::cos(a) * r0, y0, std::sin(a) * r0}, {n.x, n.y, n.z}, part});
    v.push_back({{std::cos(a) * r1, y1, std::sin(a) * r1}, {n.x, n.y, n.z}, part});
  }
  // Bottom corners have even places and top corners odd ones. The first side is the triangles 0,
  // 1, 2 and 2, 1, 3. Crown goes round its triangles the same way, which the culling in Draw
  // relies on.
  for (int k = 0; k < sides; ++k) {
    const auto i = static_cast<uint16_t>(base + 2 * k);
    idx.insert(idx.end(),
               {i, static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 2), static_cast<uint16_t>(i + 2),
                static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 3)});
  }
}

// An ellipsoid crown of radius rx round and ry high, centred at height cy.
void Crown(Vertices& v, Indices& idx, int sides, int rings, float cy, float rx, float ry) {
  const auto base = static_cast<uint16_t>(v.size());
  // The rings go from the bottom pole to the top one, as the height is minus the cosine. With 5
  // rings there are 6 rows of vertices, and each pole is a whole row at one point.
  for (int ring = 0; ring <= rings; ++ring) {
    const float t = 3.1415927f * static_cast<float>(ring) / rings;
    for (int k = 0; k <= sides; ++k) {
      const float a = kTwoPi * static_cast<float>(k) / sides;
      const Vec3 unit{std::sin(t) * std::cos(a), -std::cos(t), std::sin(t) * std::sin(a)};
      // An ellipsoid's normal is the unit sphere's point divided by the radii, not multiplied: a
      // flatter crown has normals that point more up and down.
      const Vec3 n = glm::normalize(Vec3(unit.x / rx, unit.y / ry, unit.z / rx));
      v.push_back({{unit.x * rx, cy + unit.y * ry, unit.z * rx}, {n.x, n.y, n.z}, 1.f});
    }
  }
  for (int ring = 0; ring < rings; ++ring)
    for (int k = 0; k < sides; ++k) {
      // A row is sides + 1 vertices long. With 8 sides, ring 1 and k 2 give base + 11, and the
      // vertex above it is base + 20.
      const auto i = static_cast<uint16_t>(base + ring * (sides + 1) + k);
      const auto up = static_cast<uint16_t>(i + sides + 1);
      idx.insert(idx.end(), {i, up, static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 1), up,
                             static_cast<uint16_t>(up + 1)});
    }
}

// The plain cone's outline as one flat triangle facing +z. Its normals lean out at the sides
// and towards the eye in the middle, so it is lit across as the cone would be.
void FacingCone(Vertices& v, Indices& idx) {
  auto normal = [](float x, float y, float z) {
    const Vec3 n = glm::normalize(Vec3(x, y, z));
    return std::array<float, 3>{n.x, n.y, n.z};
  };
  // The 0.5 upward is the slope Frustum finds for the plain cone, so the light hardly changes
  // where one level takes over from the other.
  const auto l = normal(-0.75f, 0.5f, 0.65f), r = normal(0.75f, 0.5f, 0.65f), top = normal(0.f, 0.5f, 1.f);
  // The corners are the plain cone's outline: 0.45 to each side at height 0.1, and the tip at 1.
  // Change them together with the cone in UnitTree, or trees will change size between levels.
  v.push_back({{-0.45f, 0.1f, 0.f}, {l[0], l[1], l[2]}, 1.f});
  v.push_back({{0.45f, 0.1f, 0.f}, {r[0], r[1], r[2]}, 1.f});
  v.push_back({{0.f, 1.f, 0.f}, {top[0], top[1], top[2]}, 1.f});
  // These indices are absolute, so the cone must be the first thing put in an empty mesh, as it is
  // in UnitTree.
  idx.insert(idx.end(), {0, 1, 2});
}

// The crown's outline as a flat hexagon facing +z, its normals leaning out at the rim so it is
// lit across as the round crown would be.
void FacingCrown(Vertices& v, Indices& idx, float cy, float rx, float ry) {
  constexpr int kRim = 6;
  const auto base = static_cast<uint16_t>(v.size());
  for (int k = 0; k < kRim; ++k) {
    // The half step puts corners at 30, 90, 150 degrees and so on, so one is at the very top and
    // one at the very bottom. With cy 0.62 and ry 0.38 the hexagon reaches from 0.24 to 1, as the
    // round crown does.
    const float a = kTwoPi * (static_cast<float>(k) + 0.5f) / kRim;
    const Vec3 n = glm::normalize(Vec3(std::cos(a) / rx * 0.75f, std::sin(a) / ry * 0.75f, 1.2f));
    v.push_back({{std::cos(a) * rx, cy + std::sin(a) * ry, 0.f}, {n.x, n.y, n.z}, 1.f});
  }
  // A fan from the first corner: 6 corners make 4 triangles.
  for (int k = 1; k + 1 < kRim; ++k)
    idx.insert(idx.end(), {base, static_cast<uint16_t>(base + k), static_cast<uint16_t>(base + k + 1)});
}

// Leaves out the triangles that have no area: where a cone's sides meet at its tip and a
// crown's rings at its poles, two corners of a triangle are one point.
void DropEmptyTriangles(const Vertices& v, Indices& idx) {
  // Positions are compared, not indices, because the corners that meet at a tip or pole are
  // separate vertices. The tolerance is needed at the top pole, where the sine of the rounded pi
  // is not quite zero.
  auto same = [&v](uint16_t a, uint16_t b) {
    const Vec3 pa{v[a].position[0], v[a].position[1], v[a].position[2]};
    return glm::length(pa - Vec3(v[b].position[0], v[b].position[1], v[b].position[2])) < 1e-5f;
  };
  // Only indices are dropped. The vertices stay where they are, so the kept indices still point at
  // the right ones. A plain crown goes from 16 triangles to 8.
  Indices kept;
  for (size_t k = 0; k + 2 < idx.size(); k += 3)
    if (!same(idx[k], idx[k + 1]) && !same(idx[k + 1], idx[k + 2]) && !same(idx[k], idx[k + 2]))
      kept.insert(kept.end(), {idx[k], idx[k + 1], idx[k + 2]});
  idx.swap(kept);
}

}  // namespace

// Builds the tree that Place or the facing shader scales: foot at the origin, top at height 1 and
// at most 0.5 out from the axis, so that a tree's width and height can be used directly as the
// scale. What the vectors held before is thrown away.
void ForestPass::UnitTree(Kind kind, Level level, std::vector<UnitVertex>& v, std::vector<uint16_t>& idx) {
  v.clear();
  idx.clear();
  const bool conifer = kind == kConifer;
  switch (level) {
    case kDetailed:
      if (conifer) {
        // The parts overlap so no gap shows: the trunk ends at 0.25 inside the lower cone, which
        // starts at 0.14, and the upper cone starts at 0.45, below the lower one's top at 0.72.
        Frustum(v, idx, 8, 0.f, 0.05f, 0.25f, 0.04f, 0.f);
        Frustum(v, idx, 8, 0.14f, 0.5f, 0.72f, 0.02f, 1.f);
        Frustum(v, idx, 8, 0.45f, 0.36f, 1.f, 0.f, 1.f);
      } else {
        Frustum(v, idx, 8, 0.f, 0.06f, 0.42f, 0.045f, 0.f);
        Crown(v, idx, 8, 5, 0.62f, 0.5f, 0.38f);
      }
      break;
    // From this level on there is no trunk, only the crown or cone.
    case kPlain:
      if (conifer)
        Frustum(v, idx, 4, 0.1f, 0.45f, 1.f, 0.f, 1.f);
      else
        Crown(v, idx, 4, 2, 0.62f, 0.5f, 0.38f);
      break;
    default:
      if (conifer)
        FacingCone(v, idx);
      else
        FacingCrown(v, idx, 0.62f, 0.5f, 0.38f);
      break;
  }
  DropEmptyTriangles(v, idx);
}

// The trees kept for one Forest, with the settings they came from.
struct ForestPass::Wood {
  // What the trees were scattered from; a change scatters them again.
  Vec3 origin{0.f};
  float radius = 0.f, treeHeight = 0.f, conifers = 0.f;
  int count = 0, seed = 0;
  Cells cells;
  // Cleared and set again within each Prepare; a Wood left unmarked is erased at its end.
  bool seen = false;

  // The floats are compared exactly, so even the smallest change scatters the trees again.
  bool Matches(const Forest& f, const Vec3& at) const {
    return origin == at && radius == f.radius && treeHeight == f.treeHeight && conifers == f.conifers &&
           count == f.count && seed == f.seed;
  }
};

void ForestPass::Scatter(const Forest& forest, uint32_t id, Cells& out) {
  std::vector<TreeInstance> trees;
  for (const Forest::Tree& t : forest.Trees()) {
    const float turn = t.tint * kTwoPi * 7.f;
    trees.push_back({{t.position.x, t.position.y, t.position.z, t.height},
                     {t.width, t.tint, turn, t.conifer ? 1.f : 0.f}});
  }
  out.id = id;
  FillCells<kKinds>(
      out, std::move(trees), kCellSide,
      [](const TreeInstance& t) { return Vec3(t.place[0], t.place[1], t.place[2]); },
      [](const TreeInstance& t) { return t.look[3] > 0.5f ? kConifer : kBroadleaf; },
      [](const TreeInstance& t) { return std::max(t.place[3], t.look[0]); });
}

ForestPass::ForestPass(bool gles) {
  // The shading chunk comes first because GLSL functions must be declared before they are used.
  const std::string fragment = kWorldShadingGlsl + kFragment;
  // Program 1 is the one with FACING defined; Draw picks it by that index.
  for (size_t facing = 0; facing < programs_.size(); ++facing) {
    const std::string vertex = std::string(facing != 0 ? "#define FACING\n" : "") + kVertex;
    Program& p = programs_[facing];
    p.id = BuildProgram(gles, vertex.c_str(), fragment.c_str());
    p.viewProj = gl::GetUniformLocation(p.id, "uViewProj");
    p.range = gl::GetUniformLocation(p.id, "uRange");
    p.world = WorldShadingUniforms(p.id);
  }
  // The unit meshes stay in main memory, where Upload copies them once for each tree.
  for (int level = 0; level < kLevels; ++level)
    for (int kind = 0; kind < kKinds; ++kind) {
      Shape& shape = shapes_[level][kind];
      UnitTree(static_cast<Kind>(kind), static_cast<Level>(level), shape.vertices, shape.indices);
    }
  for (ViewBuffers& b : views_) {
    gl::GenVertexArrays(1, &b.vao);
    gl::BindVertexArray(b.vao);
    gl::GenBuffers(1, &b.vertices);
    gl::GenBuffers(1, &b.indices);
    gl::BindBuffer(GL_ARRAY_BUFFER, b.vertices);
    // The vertex array remembers this binding, so it must be bound first. Upload refills the same
    // buffer names, so the setup here stays valid.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
    auto attribute = [](GLuint location, GLint size, size_t offset) {
      gl::EnableVertexAttribArray(location);
      gl::VertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset));
    };
    // The locations and sizes must agree with the layout lines in kVertex.
    attribute(0, 3, offsetof(Vertex, offset));
    attribute(1, 3, offsetof(Vertex, normal));
    attribute(2, 4, offsetof(Vertex, foot));
    attribute(3, 4, offsetof(Vertex, look));
    gl::BindVertexArray(0);
  }
}

// The GL context has to be current still, as these names belong to it.
ForestPass::~ForestPass() {
  for (ViewBuffers& b : views_) {
    gl::DeleteVertexArrays(1, &b.vao);
    gl::DeleteBuffers(1, &b.vertices);
    gl::DeleteBuffers(1, &b.indices);
  }
  for (const Program& p : programs_) gl::DeleteProgram(p.id);
}

// Makes one corner of one tree. For the near levels the turning and sizing is done here; a facing
// corner is passed on as the unit tree's, since its turn depends on where the eye is and the
// shader does it from the width and height in look.
ForestPass::Vertex ForestPass::Place(const UnitVertex& unit, const TreeInstance& tree, Level level) {
  const float width = tree.look[0], height = tree.place[3];
  const Vec3 at{unit.position[0], unit.position[1], unit.position[2]};
  Vec3 offset = at, normal{unit.normal[0], unit.normal[1], unit.normal[2]};
  if (level != kFacing) {
    const Vec3 scale{width, height, width};
    const float c = std::cos(tree.look[2]), s = std::sin(tree.look[2]);
    auto turn = [c, s](const Vec3& v) { return Vec3(v.x * c - v.z * s, v.y, v.x * s + v.z * c); };
    offset = turn(at) * scale;
    // Normals are divided by the scale where positions are multiplied, or they would lean wrongly
    // on trees that are taller than wide.
    normal = glm::normalize(turn(normal) / scale);
  }
  // Grows with the square of the height up the tree: a tree 10 high sways by up to 0.12 at its top
  // and 0.03 halfway up. Trunks have part 0 and stand still.
  const float sway = 0.012f * height * at.y * at.y * unit.part;
  const float kind = unit.part + (tree.look[3] > 0.5f ? 2.f : 0.f);
  return {{offset.x, offset.y, offset.z},
          {normal.x, normal.y, normal.z},
          {tree.place[0], tree.place[1], tree.place[2], sway},
          {width, height, tree.look[1], kind}};
}

// Every tree of the layout as its level's mesh, placed for the tree.
void ForestPass::Upload(ViewBuffers& buffers, size_t layout) {
  // These two vectors are kept between calls only to reuse their memory. The levels follow one
  // another in the index buffer, both kinds of tree together, so that one range draws a whole
  // level.
  vertices_.clear();
  indices_.clear();
  const std::vector<TreeInstance>& trees = visible_.instances();
  for (size_t level = 0; level < kLevels; ++level) {
    buffers.first[level] = indices_.size();
    for (size_t kind = 0; kind < kKinds; ++kind) {
      const Shape& shape = shapes_[level][kind];
      const auto [first, count] = visible_.range(layout, level, kind);
      for (size_t t = first; t < first + count; ++t) {
        // A detailed broadleaf tree has 72 vertices, so the second one's indices start at 72.
        // About 910 such trees would use up 16 bits, which is why the joined indices have 32
        // though the shapes' own have 16.
        const auto base = static_cast<uint32_t>(vertices_.size());
        for (const UnitVertex& v : shape.vertices)
          vertices_.push_back(Place(v, trees[t], static_cast<Level>(level)));
        for (uint16_t i : shape.indices) indices_.push_back(base + i);
      }
    }
    buffers.count[level] = indices_.size() - buffers.first[level];
  }
  // Binding an index buffer changes whichever vertex array is bound, so none is left bound here.
  gl::BindVertexArray(0);
  gl::BindBuffer(GL_ARRAY_BUFFER, buffers.vertices);
  gl::UploadBuffer(GL_ARRAY_BUFFER, vertices_.size() * sizeof(Vertex), vertices_.data(), GL_STATIC_DRAW);
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.indices);
  gl::UploadBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.size() * sizeof(uint32_t), indices_.data(),
                   GL_STATIC_DRAW);
  ++uploads_;
}

// Finds the Forest's trees by its address, scattering them if they are new or out of date. The id
// is tested as well because a new Wood is all zeros and could match a Forest with such settings.
// Each scattering takes a new id.
const ForestPass::Cells& ForestPass::WoodOf(const Forest& forest) {
  const Vec3 at = forest.transform().position();
  Wood& wood = woods_[&forest];
  if (wood.cells.id == 0 || !wood.Matches(forest, at)) {
    wood.origin = at;
    wood.radius = forest.radius, wood.treeHeight = forest.treeHeight, wood.conifers = forest.conifers;
    wood.count = forest.count, wood.seed = forest.seed;
    Scatter(forest, nextWoodId_++, wood.cells);
  }
  wood.seen = true;
  return wood.cells;
}

// Marks the Woods in use and then erases the others. drawnWoods_ points into woods_ and is read
// later by Draw; only unmarked Woods are erased, and none of those is in the list.
void ForestPass::Prepare(const std::vector<const Forest*>& forests) {
  for (auto& [forest, wood] : woods_) wood.seen = false;
  drawnWoods_.clear();
  for (const Forest* forest : forests) drawnWoods_.push_back(&WoodOf(*forest));
  // Woods whose Forest is gone are let go.
  std::erase_if(woods_, [](const auto& entry) { return !entry.second.seen; });
}

void ForestPass::Draw(const WorldView& view, int& drawCalls, int& treesDrawn) {
  const auto [layout, changed] = visible_.Update(view, drawnWoods_, kLevelLimits);
  ViewBuffers& buffers = views_[layout];
  // While the view needs the same trees, the buffers from an earlier frame are drawn again as they
  // are.
  if (changed) Upload(buffers, layout);
  const size_t drawn = visible_.drawn(layout);
  if (drawn == 0) return;

  const float range = kLevelLimits.back();
  gl::Disable(GL_CULL_FACE);
  gl::BindVertexArray(buffers.vao);
  // Levels other than kFacing share a program, so its uniforms are set once for them and not again
  // for each level.
  const Program* bound = nullptr;
  for (size_t level = 0; level < kLevels; ++level) {
    if (buffers.count[level] == 0) continue;
    const Program& p = programs_[level == kFacing ? 1 : 0];
    // A plain tree is a closed shape seen from afar, never from right under it: its far side
    // is culled. Near by the layers of a conifer open below, and the facing trees face the eye.
    if (level == kPlain) {
      gl::Enable(GL_CULL_FACE);
      gl::CullFace(GL_BACK);
      gl::FrontFace(GL_CW);
    } else {
      gl::Disable(GL_CULL_FACE);
    }
    if (bound != &p) {
      gl::UseProgram(p.id);
      SetWorldUniforms(p.world, view);
      gl::UniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
      // With a last limit of 1000 the trees would start to shrink at 800 and be gone at 1000.
      gl::Uniform2f(p.range, range * (1.f - kFadeShare), range);
      bound = &p;
    }
    // With an index buffer bound, GL takes this pointer as an offset in bytes, so the first index
    // is multiplied by its size of 4.
    gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(buffers.count[level]), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(buffers.first[level] * sizeof(uint32_t)));
    ++drawCalls;
  }
  treesDrawn += static_cast<int>(drawn);
  // The plain level may have left culling on and the front face clockwise; both are put back for
  // whatever draws next.
  gl::Disable(GL_CULL_FACE);
  gl::FrontFace(GL_CCW);
  gl::BindVertexArray(0);
  gl::BindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace engine::render_backend

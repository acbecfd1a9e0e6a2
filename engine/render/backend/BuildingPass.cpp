/*
 * Draws the buildings from one vertex and one index buffer, each building broken into boxes and
 * gables already placed in the world. Prepare compares the buildings with what the buffers were
 * built from and rebuilds everything when something differs, so it has to run before Draw for a
 * change to show. Build groups the parts by square cell, rooftop plants apart from the rest, and
 * notes each cell's run of indices. Draw drops the cells too far off or out of view and joins
 * neighbouring runs into one call.
 */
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

// Where buildings start to melt into the horizon colour. The fade ends at the last of kLevelLimits
// and this has to stay below it, since smoothstep is undefined unless its edges rise.
constexpr float kFadeFrom = 4200.f;

// Positions arrive in world space, so there is no model matrix. The roof's fourth number carries
// two values: kind 2 with own 0.5 goes out as 2.495, and the fragment shader parts them with floor
// and fract. The factor 0.99 keeps an own of 1 from spilling into the next kind. The locations
// have to match those set in the constructor.
const char* const kVertex = R"(
layout(location = 0) in vec3 aWorld;
layout(location = 1) in vec3 aLocal;
layout(location = 2) in vec4 aFacade;
layout(location = 3) in vec4 aRoof;
layout(location = 4) in vec4 aStyle;
layout(location = 5) in vec3 aSize;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vLocal;
// The same at every corner of a part, not interpolated, and packed in as few as will hold
// them (each costs the set-up of every triangle): the walls' colour and the part's height;
// the roof's colour, and its kind with the part's own number below the point; the floors'
// height, the share of windows lit, and the part's width and depth.
flat out vec4 vFacade;
flat out vec4 vRoof;
flat out vec4 vStyle;
void main() {
  vWorld = aWorld;
  vLocal = aLocal;
  vFacade = vec4(aFacade.rgb, aSize.y);
  vRoof = vec4(aRoof.rgb, aStyle.z + clamp(aStyle.w, 0.0, 1.0) * 0.99);
  vStyle = vec4(aStyle.xy, aSize.xz);
  gl_Position = uViewProj * vec4(aWorld, 1.0);
}
)";

// The kinds are written here as plain numbers and have to stay in step with BuildingPass::Kind. A
// window is a product of steps, 1 inside the pane and 0 on the wall around it. As detail falls to
// 0 the separate panes give way to a fixed share of glass, 0.3 or 0.7 on glass walls. The roof
// branches come last because they replace the wall colour worked out above them.
const char* const kFragment = R"(
in vec3 vWorld;
in vec3 vLocal;
flat in vec4 vFacade;
flat in vec4 vRoof;
flat in vec4 vStyle;
uniform vec2 uRange;
out vec4 fragColor;
void main() {
  float kind = floor(vRoof.a);
  float own = fract(vRoof.a) / 0.99;
  vec3 vSize = vec3(vStyle.z, vFacade.a, vStyle.w);
  // The parts' faces are flat and share their corners, so each face's normal comes from the
  // surface itself: outwards from the part's middle in its own frame, towards the eye in the
  // world's (only a part's outside is seen).
  vec3 ln = normalize(cross(dFdx(vLocal), dFdy(vLocal)));
  vec3 middle = abs(kind - 2.0) < 0.5 ? vec3(0.0) : vec3(0.0, vSize.y * 0.5, 0.0);
  if (dot(ln, vLocal - middle) < 0.0) ln = -ln;
  vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
  if (dot(n, uCameraPos - vWorld) < 0.0) n = -n;
  float floorHeight = max(vStyle.x, 2.0);
  bool glassWalls = abs(kind - 1.0) < 0.5;
  float bay = glassWalls ? 1.6 : 3.2;
  // Along the wall and up it, in metres.
  vec2 wall = vec2(abs(ln.x) > 0.5 ? vLocal.z : vLocal.x, vLocal.y);
  float detail = Detail(wall, bay);
  vec2 cell = floor(vec2(wall.x / bay, wall.y / floorHeight));
  vec2 f = vec2(fract(wall.x / bay), fract(wall.y / floorHeight));
  float shadow = ShadowAt(uShadowMatrix * vec4(vWorld, 1.0));
  vec3 lit = Daylight(n, vWorld, shadow);

  vec3 facade = vFacade.rgb * (0.92 + 0.08 * Noise(wall * 0.6 + vec2(own * 13.0)));
  facade *= 0.82 + 0.18 * smoothstep(0.0, 2.5, vLocal.y);  // weathered near the ground
  vec3 v = normalize(vWorld - uCameraPos);
  vec3 r = reflect(v, n);
  float fresnel = 0.25 + 0.75 * pow(1.0 - max(dot(-v, n), 0.0), 3.0);
  vec3 glass = mix(vec3(0.08, 0.11, 0.15), SkyColor(r), 0.3 + 0.5 * fresnel) * (0.65 + 0.35 * shadow);
  float on = step(Hash2(cell + vec2(own * 7.0, 3.0)), vStyle.y);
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
    vec3 tiles = vRoof.rgb * courses * (0.9 + 0.2 * Noise(vLocal.xz * 0.8 + vec2(own)));
    color = (abs(ln.x) > 0.5 ? facade : tiles) * lit;
  } else if (ln.y > 0.5) {
    // A flat roof: gravel, and a parapet round its edge.
    float edge = min(vSize.x * 0.5 - abs(vLocal.x), vSize.z * 0.5 - abs(vLocal.z));
    vec3 gravel = vRoof.rgb * (0.85 + 0.3 * Noise(vLocal.xz * 1.7));
    color = mix(facade * 0.95, gravel, smoothstep(0.5, 0.8, edge)) * lit;
  }
  // Past the haze's thickest the buildings melt into it, so none pops out at the range.
  float gone = smoothstep(uRange.x, uRange.y, length(vWorld - uCameraPos));
  fragColor = vec4(mix(Fogged(color, vWorld), uHorizon, gone), 1.0);
}
)";

// A unit box's corners (-0.5..0.5) and its faces but the floor, which stands on the ground.
MeshData BoxCorners() {
  // Faces are wound counter-clockwise seen from outside in this left-handed world; Draw culls by
  // that, so a face added the other way round would vanish.
  MeshData m;
  // Corner 5 is binary 101: x 0.5, y -0.5, z 0.5.
  for (int k = 0; k < 8; ++k)
    m.vertices.push_back({{(k & 1) ? 0.5f : -0.5f, (k & 2) ? 0.5f : -0.5f, (k & 4) ? 0.5f : -0.5f}, {}});
  // Corner k has x from bit 0, y from bit 1, z from bit 2.
  m.indices = {2, 3, 7, 2, 7, 6,   // top
               0, 1, 3, 0, 3, 2,   // z -0.5
               4, 6, 7, 4, 7, 5,   // z +0.5
               0, 2, 6, 0, 6, 4,   // x -0.5
               1, 5, 7, 1, 7, 3};  // x +0.5
  return m;
}

// A ridge along x: the foot fills -0.5..0.5 in x and z at y -0.5, the ridge at y 0.5, z 0.
MeshData GableCorners() {
  // Same winding as the box. The vertices hold positions alone, as the shader takes each face's
  // normal from the surface.
  MeshData m;
  m.vertices = {{{-0.5f, -0.5f, -0.5f}, {}}, {{0.5f, -0.5f, -0.5f}, {}}, {{0.5f, -0.5f, 0.5f}, {}},
                {{-0.5f, -0.5f, 0.5f}, {}},  {{-0.5f, 0.5f, 0.f}, {}},   {{0.5f, 0.5f, 0.f}, {}}};
  m.indices = {0, 1, 5, 0, 5, 4,   // the slope towards -z
               2, 3, 4, 2, 4, 5,   // towards +z
               0, 4, 3, 1, 2, 5};  // the gable ends
  return m;
}

BuildingPass::Instance Part(const Mat4& frame, const Vec3& offset, const Vec3& size, const Building& b,
                            BuildingPass::Kind kind, float own) {
  BuildingPass::Instance i;
  // The offset is in the building's frame and is not multiplied by the part's size.
  i.model = glm::scale(glm::translate(frame, offset), size);
  // Plant is grey whatever the walls' colour. The conditional makes a temporary, which the
  // reference keeps alive to the end of the function.
  const Color& f = kind == BuildingPass::kPlant ? Color{0.62f, 0.62f, 0.6f, 1.f} : b.facade;
  i.facade[0] = f.r, i.facade[1] = f.g, i.facade[2] = f.b, i.facade[3] = 1.f;
  i.roof[0] = b.roofColor.r, i.roof[1] = b.roofColor.g, i.roof[2] = b.roofColor.b, i.roof[3] = 1.f;
  i.style[0] = b.floorHeight, i.style[1] = b.litWindows, i.style[2] = static_cast<float>(kind),
  i.style[3] = own;
  // Kept beside the matrix because the shader lays out floors and bays in metres, whatever scale
  // the transform adds.
  i.size[0] = size.x, i.size[1] = size.y, i.size[2] = size.z, i.size[3] = 0.f;
  return i;
}

}  // namespace

void BuildingPass::AddParts(const Building& b, std::vector<Instance>& blocks, std::vector<Instance>& gables) {
  const Mat4 frame = b.transform().localToWorldMatrix();
  const Vec3 at = b.transform().position();
  // A number in 0..1 from the position cut to whole units, so a building that stays put looks the
  // same after each rebuild. It varies the lit windows and the plant's place; x 12.1 and 12.9 both
  // count as 12.
  const float own = noise::Hash(static_cast<int>(at.x), static_cast<int>(at.z), 3u);
  // A zero extent would flatten the part and a negative one would mirror it.
  const Vec3 s = glm::max(b.size, Vec3(0.1f));
  switch (b.roof) {
    case Building::Roof::Pitched: {
      blocks.push_back(Part(frame, {}, s, b, kUnderGable, own));
      // Walls 20 by 10 give a rise of 3.2. Parts are placed by their middle, so with walls 8 high
      // the gable sits at 4 + 1.6 = 5.6 and its foot meets the wall top at 4. It is made slightly
      // larger than the walls to overhang them.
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
      // For walls 20 by 10 by 20 the plant is 6 by 2 by 5 and its middle is at y 6, so it stands
      // on the roof at 5. With own 0.25 it goes to x -3.6, z -1.5. Along x it reaches at most 0.18
      // + 0.15 = 0.33 of the width from the middle, so it stays within the roof's edge.
      blocks.push_back(Part(frame, {side * s.x * 0.18f, (s.y + plant.y) * 0.5f, (own - 0.5f) * s.z * 0.3f},
                            plant, b, kPlant, own));
      break;
    }
  }
}

// The constructor describes this layout to GL through offsetof and sizeof. The colours are bytes
// that GL turns back into 0..1.
struct BuildingPass::Vertex {
  float world[3], local[3];
  uint8_t facade[4], roof[4];
  float style[4];
  float size[3];
};

// What a building looked like and where it stood when the buffer was built.
struct BuildingPass::Seen {
  // Serves as an identity: it is compared, not followed, so it may outlast the building.
  const Building* building = nullptr;
  Vec3 size{0.f};
  Building::Roof roof = Building::Roof::Flat;
  Color facade, roofColor;
  float floorHeight = 0.f, litWindows = 0.f;

  static Seen Of(const Building& b) {
    return {&b, b.size, b.roof, b.facade, b.roofColor, b.floorHeight, b.litWindows};
  }
  // Placement is left out because the change stamps cover it. Another building field read by
  // AddParts has to be added here and in Of, or changing it would not cause a rebuild.
  bool operator==(const Seen& o) const {
    return building == o.building && size == o.size && roof == o.roof && facade == o.facade &&
           roofColor == o.roofColor && floorHeight == o.floorHeight && litWindows == o.litWindows;
  }
};

namespace {

// The newest change of placement up a transform's parent chain.
uint64_t ChainStamp(const Transform& t) {
  uint64_t stamp = 0;
  // A moved parent moves the building too, so the largest stamp counts: own 5 under a parent at 9
  // gives 9.
  for (const Transform* p = &t; p != nullptr; p = p->parent()) stamp = std::max(stamp, p->changeStamp());
  return stamp;
}

uint8_t Byte(float v) {
  // Clamped first, since a value past 255 would not fit the byte; 0.5 becomes 127.5 and rounds to
  // 128.
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

// Points into the lists of instances, which must not grow while these are in use; Build therefore
// finishes adding parts before it places them.
struct PlacedPart {
  const BuildingPass::Instance* part;
  const MeshData* mesh;
  CellKey cell;
  int set;
};

// One part's mesh, in the world, into vertices and indices; a mirroring placement turns its
// triangles round, so every face is still wound the same way seen from outside.
void WritePart(const BuildingPass::Instance& part, const MeshData& mesh,
               std::vector<BuildingPass::Vertex>& vertices, std::vector<uint32_t>& indices) {
  const Vec3 size{part.size[0], part.size[1], part.size[2]};
  // The mesh counts its corners from 0, so its indices are shifted past the vertices already
  // written.
  const auto base = static_cast<uint32_t>(vertices.size());
  for (const MeshData::Vertex& m : mesh.vertices) {
    const Vec3 world = Vec3(part.model * glm::vec4(m.position, 1.f));
    // In metres, with y measured from the part's foot: at height 10 the corners at -0.5 and 0.5
    // become 0 and 10, so the shader counts floors upwards from 0.
    const Vec3 local = m.position * size + Vec3(0.f, size.y * 0.5f, 0.f);
    BuildingPass::Vertex v{};
    for (int k = 0; k < 3; ++k) v.world[k] = world[k], v.local[k] = local[k], v.size[k] = size[k];
    for (int k = 0; k < 4; ++k) {
      v.facade[k] = Byte(part.facade[k]), v.roof[k] = Byte(part.roof[k]);
      v.style[k] = part.style[k];
    }
    vertices.push_back(v);
  }
  // A negative determinant means an odd number of flipped axes; triangle 0, 1, 3 is then written
  // as 0, 3, 1.
  const bool mirrored = glm::determinant(glm::mat3(part.model)) < 0.f;
  for (size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
    const uint16_t a = mesh.indices[k], b = mesh.indices[k + 1], c = mesh.indices[k + 2];
    indices.insert(indices.end(), {base + a, base + (mirrored ? c : b), base + (mirrored ? b : c)});
  }
}

}  // namespace

BuildingPass::BuildingPass(bool gles) {
  // The shared shading code goes first because GLSL needs a function declared before it is used.
  const std::string fragment = kWorldShadingGlsl + kFragment;
  program_ = BuildProgram(gles, kVertex, fragment.c_str());
  viewProjUniform_ = gl::GetUniformLocation(program_, "uViewProj");
  rangeUniform_ = gl::GetUniformLocation(program_, "uRange");
  world_ = WorldShadingUniforms(program_);
  box_ = BoxCorners();
  gable_ = GableCorners();
  gl::GenVertexArrays(1, &vao_);
  gl::BindVertexArray(vao_);
  gl::GenBuffers(1, &vertexBuffer_);
  gl::GenBuffers(1, &indexBuffer_);
  gl::BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // Bound while the vertex array is, which records it; Draw then needs to bind the vertex array
  // alone.
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  auto attribute = [](GLuint location, GLint size, GLenum type, bool normalized, size_t offset) {
    gl::EnableVertexAttribArray(location);
    gl::VertexAttribPointer(location, size, type, normalized ? GL_TRUE : GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<const void*>(offset));
  };
  attribute(0, 3, GL_FLOAT, false, offsetof(Vertex, world));
  attribute(1, 3, GL_FLOAT, false, offsetof(Vertex, local));
  attribute(2, 4, GL_UNSIGNED_BYTE, true, offsetof(Vertex, facade));
  attribute(3, 4, GL_UNSIGNED_BYTE, true, offsetof(Vertex, roof));
  attribute(4, 4, GL_FLOAT, false, offsetof(Vertex, style));
  attribute(5, 3, GL_FLOAT, false, offsetof(Vertex, size));
  gl::BindVertexArray(0);
}

// The GL context that made these objects has to be current.
BuildingPass::~BuildingPass() {
  gl::DeleteVertexArrays(1, &vao_);
  gl::DeleteBuffers(1, &vertexBuffer_);
  gl::DeleteBuffers(1, &indexBuffer_);
  gl::DeleteProgram(program_);
}

bool BuildingPass::Changed(const std::vector<const Building*>& buildings) const {
  // Buildings are compared by their place in the list, so the same ones in another order also
  // count as a change.
  if (buildings.size() != seen_.size()) return true;
  for (size_t i = 0; i < buildings.size(); ++i)
    if (!(Seen::Of(*buildings[i]) == seen_[i]) || ChainStamp(buildings[i]->transform()) > builtStamp_)
      return true;
  return false;
}

void BuildingPass::Build(const std::vector<const Building*>& buildings) {
  ++builds_;
  seen_.clear();
  builtStamp_ = 0;
  std::vector<Instance> blocks, gables;
  for (const Building* b : buildings) {
    seen_.push_back(Seen::Of(*b));
    // One stamp stands for all the buildings, which relies on changeStamp rising across transforms
    // as a whole: a later move has to get a number above each one seen here.
    builtStamp_ = std::max(builtStamp_, ChainStamp(b->transform()));
    AddParts(*b, blocks, gables);
  }
  std::vector<PlacedPart> parts;
  auto place = [&](const std::vector<Instance>& list, const MeshData& mesh) {
    for (const Instance& i : list) {
      const int set = static_cast<int>(i.style[2]) == kPlant ? kPlants : kMain;
      // The matrix's last column is the part's middle in the world, and the whole part goes to the
      // cell holding that point. A building's walls and plant can therefore fall in different
      // cells.
      parts.push_back({&i, &mesh, CellOf(i.model[3].x, i.model[3].z, kCellSide), set});
    }
  };
  place(blocks, box_);
  place(gables, gable_);
  // Brings the parts of a cell together, which the loop below relies on to find where a cell ends.
  // Being stable, it keeps the buildings' order within a cell.
  std::stable_sort(parts.begin(), parts.end(), [](const PlacedPart& a, const PlacedPart& b) {
    return a.cell.x != b.cell.x ? a.cell.x < b.cell.x : a.cell.z < b.cell.z;
  });

  // Each set's parts in cell order, the main parts first: a run of neighbouring cells is a run
  // of indices in each set.
  cells_.clear();
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<std::pair<Vec3, Vec3>> extents;  // each cell's parts' corners, lowest and highest
  for (int set = 0; set < kPartSets; ++set) {
    size_t c = 0;
    for (size_t p = 0; p < parts.size();) {
      const CellKey key = parts[p].cell;
      // The first round creates the cells; the next meets the same keys in the same order, so c
      // names the same cell in both.
      if (set == 0) {
        cells_.push_back({});
        // Inside out, so the first corner replaces both ends.
        extents.emplace_back(Vec3(1e30f), Vec3(-1e30f));
      }
      Cell& cell = cells_[c];
      // A box writes 30 indices and a gable 18, so a first cell holding one pitched house has
      // first 0 and count 48, and the next cell starts at 48. A cell with no part of this set gets
      // a count of 0.
      cell.first[set] = static_cast<uint32_t>(indices.size());
      for (; p < parts.size() && parts[p].cell == key; ++p) {
        if (parts[p].set != set) continue;
        const size_t from = vertices.size();
        WritePart(*parts[p].part, *parts[p].mesh, vertices, indices);
        for (size_t v = from; v < vertices.size(); ++v) {
          const Vec3 w{vertices[v].world[0], vertices[v].world[1], vertices[v].world[2]};
          extents[c].first = glm::min(extents[c].first, w);
          extents[c].second = glm::max(extents[c].second, w);
        }
      }
      cell.count[set] = static_cast<uint32_t>(indices.size()) - cell.first[set];
      ++c;
    }
  }
  for (size_t c = 0; c < cells_.size(); ++c) {
    const auto& [lo, hi] = extents[c];
    // A sphere round the box of all the cell's corners, plants included, as parts may reach past
    // the cell's square. A box 6 by 8 by 24 has a diagonal of 26, so the radius is 13.
    cells_[c].bounds = {(lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f};
  }
  // Binding an index buffer alters whichever vertex array is bound, so none is.
  gl::BindVertexArray(0);
  gl::BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  gl::UploadBuffer(GL_ARRAY_BUFFER, vertices.size() * sizeof(Vertex), vertices.data(), GL_STATIC_DRAW);
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  gl::UploadBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint32_t), indices.data(),
                   GL_STATIC_DRAW);
}

void BuildingPass::Prepare(const std::vector<const Building*>& buildings) {
  // Going from some buildings to none changes the list's size, so it rebuilds with no cells and
  // Draw returns at once.
  if (Changed(buildings)) Build(buildings);
}

void BuildingPass::Draw(const WorldView& view, int& drawCalls) {
  if (cells_.empty()) return;
  levels_.resize(cells_.size());
  for (size_t c = 0; c < cells_.size(); ++c) {
    const CellBounds& b = cells_[c].bounds;
    const int level = LevelAt(DistanceToCell(view.eye, b), kLevelLimits);
    // A cell that is too far or out of view is marked kLevels, which fails the test below for both
    // sets.
    levels_[c] = level < kLevels && view.frustum.Sees(b.center, b.radius) ? level : kLevels;
  }

  gl::UseProgram(program_);
  SetWorldUniforms(world_, view);
  gl::UniformMatrix4fv(viewProjUniform_, 1, GL_FALSE, glm::value_ptr(view.viewProj));
  gl::Uniform2f(rangeUniform_, kFadeFrom, kLevelLimits.back());
  // The parts are closed and all wound alike, so the sides facing away are culled before
  // they cost any set-up.
  gl::Enable(GL_CULL_FACE);
  gl::CullFace(GL_BACK);
  gl::FrontFace(GL_CCW);
  gl::BindVertexArray(vao_);
  for (int set = 0; set < kPartSets; ++set) {
    const int deepest = set == kMain ? kLevels : kFar;  // the plants only near by
    // The run of indices waiting to be drawn. Visible neighbours at first 0, count 48 and first
    // 48, count 30 become one call of 78 indices.
    size_t first = 0, count = 0;
    auto flush = [&] {
      if (count == 0) return;
      // GL takes the start as a byte offset into the index buffer: index 48 is byte 192.
      gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(first * sizeof(uint32_t)));
      ++drawCalls;
      count = 0;
    };
    for (size_t c = 0; c < cells_.size(); ++c) {
      const Cell& cell = cells_[c];
      // A skipped cell leaves a gap in the indices, so the run before it has to be drawn first.
      if (levels_[c] >= deepest || cell.count[set] == 0) {
        flush();
        continue;
      }
      if (count == 0) first = cell.first[set];
      count += cell.count[set];
    }
    // Without this a run reaching the last cell would not be drawn.
    flush();
  }
  // Culling is turned on for this pass alone.
  gl::Disable(GL_CULL_FACE);
  gl::BindVertexArray(0);
  gl::BindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace engine::render_backend

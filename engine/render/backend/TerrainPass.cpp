/*
 * Draws landscapes from cached GPU meshes, sending vertices when a landscape has no entry yet and
 * indices when no kept selection fits the view. Draw hashes a landscape into a signature and finds
 * or fills a Cached entry by it; Choose then picks a level per chunk and supplies the matching
 * index buffer. Upload leaves the chunks and their indices in main memory, because Choose pieces
 * new lists together from them. The counter uses_ runs across all entries and orders their
 * selections by age.
 */
#include "engine/render/backend/TerrainPass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "engine/render/Landscape.h"
#include "engine/render/backend/ShaderProgram.h"

namespace engine::render_backend {
namespace {

// The locations match the attributes Upload sets. A vertex at height -3 is drawn at 0 with a slope
// of (0, 0), which the fragment shader turns into a normal pointing straight up; its skirt copy
// with a drop of 2 ends at -2.
const char* const kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aSurface;
layout(location = 3) in float aDrop;
uniform mat4 uViewProj;
// Two outputs hold all the fragments need (each costs the set-up of every triangle): the
// point and the water's depth; the normal's x and z (it always leans up, so its y follows),
// the sand and the clearing.
out vec4 vWorld;
out vec4 vSlope;
void main() {
  // Under water the surface is the water's, flat at 0; its depth comes with it.
  // A skirt's lower edge hangs below the ground's.
  vec3 p = vec3(aPosition.x, max(aPosition.y, 0.0) - aDrop, aPosition.z);
  vec2 n = aPosition.y < 0.0 ? vec2(0.0) : aNormal.xz;
  vWorld = vec4(p, aSurface.z);
  vSlope = vec4(n, aSurface.xy);
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// Land colours are laid over one another in order: grass, fields, mown airfields, rock, sand, then
// fine detail and daylight. Fields need nearly level, low ground: at height 1.75 their height
// factor is 0.5, and from 3 metres up it is 0. The early slope test for rock leaves no seam as
// long as Noise stays within 0 to 1: at slope 0.1 the largest shift gives 0.18, still under the
// blend's start at 0.2.
const char* const kFragment = R"(
in vec4 vWorld;
in vec4 vSlope;
out vec4 fragColor;

// Fields in rows of about 170 by 120 metres, every other row shifted, each its own crop with
// furrows one way or the other and a hedge round it.
vec3 Fields(vec2 p, vec3 grass) {
  vec2 size = vec2(170.0, 120.0);
  vec2 uv = p / size;
  uv.x += floor(uv.y) * 0.37;
  vec2 cell = floor(uv);
  float h = Hash2(cell);
  float h2 = Hash2(cell + vec2(31.7, 5.3));
  vec3 c;
  if (h < 0.28) c = vec3(0.62, 0.56, 0.30);       // ripe wheat
  else if (h < 0.52) c = vec3(0.33, 0.48, 0.19);  // young crops
  else if (h < 0.66) c = vec3(0.42, 0.33, 0.23);  // ploughed
  else if (h < 0.72) c = vec3(0.72, 0.67, 0.24);  // in flower
  else c = grass * 1.05;                           // pasture
  c *= 0.9 + 0.2 * h2;
  float along = h2 > 0.5 ? p.x : p.y;
  float rows = 0.5 + 0.5 * sin(along * 2.1);
  c *= 1.0 - 0.14 * rows * Detail(vec2(along), 3.0) * step(h, 0.72);
  vec2 toBorder = size * 0.5 - abs(fract(uv) - 0.5) * size;
  float border = min(toBorder.x, toBorder.y);
  float hedge = 1.0 - smoothstep(1.5, 4.0, border);
  return mix(c, vec3(0.16, 0.28, 0.12), hedge * Detail(p, 40.0));
}

void main() {
  vec3 world = vWorld.xyz;
  vec3 n = normalize(vec3(vSlope.x, sqrt(max(1.0 - dot(vSlope.xy, vSlope.xy), 0.0)), vSlope.y));
  vec2 p = world.xz;
  float height = world.y;
  float sand = vSlope.z;
  float clearing = vSlope.w;
  float depth = vWorld.w;
  float shadow = ShadowAt(uShadowMatrix * vec4(world, 1.0));
  vec3 color;
  if (depth > 0.0) {
    color = WaterColor(world, depth, shadow);
  } else {
    vec3 grass = mix(vec3(0.26, 0.37, 0.17), vec3(0.39, 0.45, 0.23), Noise(p / 280.0) * 0.7 + Noise(p / 97.0) * 0.3);
    grass *= 0.86 + 0.28 * Noise(p / 23.0);
    grass = mix(grass, vec3(0.46, 0.47, 0.29), smoothstep(50.0, 170.0, height));  // drier up high
    float level = smoothstep(0.97, 0.995, n.y) * (1.0 - smoothstep(0.5, 3.0, height));
    float farmland = smoothstep(0.4, 0.6, Noise(p / 1100.0 + vec2(3.1, 7.7)));
    float fields = level * farmland * (1.0 - clearing) * (1.0 - sand);
    color = mix(grass, Fields(p, grass), fields);
    // Airfields: mown grass in wide stripes.
    vec3 mown = mix(grass, vec3(0.33, 0.45, 0.21), 0.5) * (0.98 + 0.03 * step(0.5, fract(p.x / 24.0)) * Detail(p, 24.0));
    color = mix(color, mown, clearing);
    float slope = 1.0 - n.y;
    if (slope > 0.1) {  // rock shows through on steep ground, in bands
      vec3 rock = mix(vec3(0.40, 0.38, 0.35), vec3(0.56, 0.53, 0.48), Noise(p / 9.0 + vec2(height * 0.05)));
      float bands = Noise(p / 31.0);
      rock *= 0.88 + 0.12 * sin(height * 1.3 + bands * 4.0);
      color = mix(color, rock, smoothstep(0.2, 0.4, slope + (bands - 0.5) * 0.16));
    }
    if (sand > 0.0) {
      vec3 beach = vec3(0.78, 0.72, 0.55) * (0.92 + 0.16 * Noise(p / 5.0));
      color = mix(color, beach, sand * (1.0 - smoothstep(0.3, 0.6, slope)));
    }
    // Close up: tufts and stones a few metres across, fading out before they would shimmer.
    float fine = mix(0.5, Noise(p / 2.3), Detail(p, 2.3)) * 0.6 + mix(0.5, Noise(p / 0.7), Detail(p, 0.7)) * 0.4;
    color *= 0.84 + 0.32 * fine;
    color *= Daylight(n, world, shadow);
  }
  fragColor = vec4(Fogged(color, world), 1.0);
}
)";

// Folds the fields' bits together by xor and multiply, so their order counts. A field the mesh
// depends on has to be mixed in here, or a change to it would find the old mesh under an unchanged
// signature.
uint64_t Signature(const Landscape& l) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](float v) {
    // Bits are hashed, not values: 0.0 and -0.0 differ here, which merely causes a rebuild.
    uint32_t bits = 0;
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  };
  for (float v :
       {l.center.x, l.center.y, l.size.x, l.size.y, l.shore, l.cellSize, l.hillHalfWidth, l.hillSkirt})
    mix(v);
  for (const auto* list : {&l.hills, &l.lakes, &l.clearings})
    for (const Vec3& v : *list) mix(v.x), mix(v.y), mix(v.z);
  return h;
}

}  // namespace

// The chunks one view draws and at which levels (-1: not drawn), and their index list as sent.
// A few are kept, so the views of one frame (the flight's and the map's) each find theirs.
struct TerrainPass::Selection {
  std::vector<int> levels;
  GLuint indices = 0;
  GLsizei count = 0;
  // The value of uses_ when last picked; 0 after Upload, lower than any real use, so such a slot
  // is filled first.
  uint64_t used = 0;
};

// Frees no GL names itself, since cache_ moves its entries as it grows; the pass's destructor
// deletes them.
struct TerrainPass::Cached {
  uint64_t signature = 0;
  GLuint vao = 0, vertices = 0;
  std::vector<TerrainChunk> chunks;
  std::vector<uint32_t> levels;  // every chunk's indices at every level
  std::array<Selection, 3> selections;
  // Working storage for Choose, kept so that its memory is reused from call to call.
  std::vector<int> chosen;
  std::vector<uint32_t> list;
  bool seen = false;
};

TerrainPass::TerrainPass(bool gles) {
  // kFragment calls Noise, ShadowAt, Fogged and others without defining them, and GLSL wants a
  // function declared before its use, so the shared code goes in front.
  const std::string fragment = kWorldShadingGlsl + kFragment;
  program_ = BuildProgram(gles, kVertex, fragment.c_str());
  viewProjAt_ = gl::GetUniformLocation(program_, "uViewProj");
  world_ = WorldShadingUniforms(program_);
}

TerrainPass::~TerrainPass() {
  for (Cached& c : cache_) {
    gl::DeleteVertexArrays(1, &c.vao);
    gl::DeleteBuffers(1, &c.vertices);
    for (Selection& s : c.selections) gl::DeleteBuffers(1, &s.indices);
  }
  gl::DeleteProgram(program_);
}

// Fills a new entry or refills an old one: a nonzero vao means the GL names exist already, and
// then just their contents are replaced.
void TerrainPass::Upload(const Landscape& land, Cached& into) {
  std::vector<TerrainVertex> vertices;
  BuildTerrainMesh(land, vertices, into.levels, &into.chunks);
  if (into.vao == 0) {
    gl::GenVertexArrays(1, &into.vao);
    gl::GenBuffers(1, &into.vertices);
    for (Selection& s : into.selections) gl::GenBuffers(1, &s.indices);
  }
  gl::BindVertexArray(into.vao);
  gl::BindBuffer(GL_ARRAY_BUFFER, into.vertices);
  gl::UploadBuffer(GL_ARRAY_BUFFER, vertices.size() * sizeof(TerrainVertex), vertices.data(), GL_STATIC_DRAW);
  // Byte offsets come out as 0, 12 and 24 for the three vectors and 36 for the single drop, so
  // this loop relies on the order of TerrainVertex's fields.
  for (GLuint a = 0; a < 4; ++a) {
    gl::EnableVertexAttribArray(a);
    gl::VertexAttribPointer(a, a < 3 ? 3 : 1, GL_FLOAT, GL_FALSE, sizeof(TerrainVertex),
                            reinterpret_cast<const void*>(static_cast<size_t>(a) * 3 * sizeof(float)));
  }
  gl::BindVertexArray(0);
  // Old selections index the mesh just replaced. Emptied levels can match no later choice, as a
  // mesh has at least one chunk.
  for (Selection& s : into.selections) s.levels.clear(), s.count = 0, s.used = 0;
  into.signature = Signature(land);
}

// The caller must have bound c.vao, because the element buffer binding belongs to the bound vertex
// array. A match binds nothing, so Draw binds the returned buffer itself. The reference points
// into c and lasts until cache_ grows.
const TerrainPass::Selection& TerrainPass::Choose(const WorldView& view, Cached& c) {
  // An orthographic view (the map) looks straight down from high above: all it shows is near,
  // and its levels go by the ground a pixel covers.
  const bool orthographic =
      view.viewProj[0][3] == 0.f && view.viewProj[1][3] == 0.f && view.viewProj[2][3] == 0.f;
  // The ground a pixel of the map covers: the view's width in metres over its pixels (the
  // matrix's first row takes the world to the view's x, 2 across it, however it is turned).
  float metresPerPixel = 0.f;
  if (orthographic) {
    // For a map 4000 metres wide on 1000 pixels, across is 2 / 4000 = 0.0005 and the result 2 /
    // 0.5 = 4 metres a pixel.
    const float across = glm::length(Vec3(view.viewProj[0][0], view.viewProj[1][0], view.viewProj[2][0]));
    metresPerPixel = 2.f / std::max(across * view.viewportWidth, 1e-6f);
  }
  c.chosen.resize(c.chunks.size());
  for (size_t k = 0; k < c.chunks.size(); ++k) {
    const TerrainChunk& chunk = c.chunks[k];
    int level = -1;
    // Chunks out of view keep -1, the same value TerrainLevelFor gives those lost in the haze;
    // AppendTerrainDraw skips both and hangs no skirts towards them.
    if (view.frustum.SeesBox(chunk.lowest, chunk.highest))
      level = orthographic ? TerrainLevelForMap(chunk, metresPerPixel)
                           : TerrainLevelFor(chunk, view.eye, view.fogDensity);
    c.chosen[k] = level;
  }
  ++uses_;
  auto match = std::find_if(c.selections.begin(), c.selections.end(),
                            [&](const Selection& s) { return s.levels == c.chosen; });
  if (match != c.selections.end()) {
    match->used = uses_;
    return *match;
  }
  // The least recently used slot gives way: with used at 7, 9 and 4, the third is refilled.
  Selection& s = *std::min_element(c.selections.begin(), c.selections.end(),
                                   [](const Selection& a, const Selection& b) { return a.used < b.used; });
  s.levels = c.chosen;
  s.used = uses_;
  c.list.clear();
  AppendTerrainDraw(c.chunks, c.levels, s.levels, c.list);
  s.count = static_cast<GLsizei>(c.list.size());
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indices);
  gl::UploadBuffer(GL_ELEMENT_ARRAY_BUFFER, c.list.size() * sizeof(uint32_t), c.list.data(), GL_DYNAMIC_DRAW);
  return s;
}

void TerrainPass::Draw(const WorldView& view, const std::vector<const Landscape*>& landscapes,
                       int& drawCalls) {
  for (Cached& c : cache_) c.seen = false;
  if (landscapes.empty()) return;
  gl::UseProgram(program_);
  SetWorldUniforms(world_, view);
  gl::UniformMatrix4fv(viewProjAt_, 1, GL_FALSE, glm::value_ptr(view.viewProj));
  // The ground faces up and its skirts out of their chunks: what faces away (the far sides of
  // hills) is culled before it costs any set-up.
  gl::Enable(GL_CULL_FACE);
  gl::CullFace(GL_BACK);
  // Goes with the order in which ChunkBuilder lists a triangle's corners; changing one alone would
  // cull the visible side.
  gl::FrontFace(GL_CW);
  for (const Landscape* land : landscapes) {
    // The same fields make the same mesh, whichever Landscape holds them (a reloaded scene's).
    const uint64_t signature = Signature(*land);
    // Entries already claimed in this call are passed over, so two landscapes with equal fields in
    // one list get an entry each.
    auto it = std::find_if(cache_.begin(), cache_.end(),
                           [&](const Cached& c) { return !c.seen && c.signature == signature; });
    // With at least as many entries as landscapes, an unclaimed one must exist, since this
    // landscape has claimed none yet; with fewer, the cache grows.
    if (it == cache_.end()) {
      // A landscape not drawn before (or changed): its mesh replaces one no view needs now.
      if (cache_.size() >= landscapes.size())
        it = std::find_if(cache_.begin(), cache_.end(), [](const Cached& c) { return !c.seen; });
      if (it == cache_.end()) it = cache_.insert(cache_.end(), Cached{});
      Upload(*land, *it);
    }
    it->seen = true;
    gl::BindVertexArray(it->vao);
    const Selection& chosen = Choose(view, *it);
    // Every chunk is out of view or hazed over; the entry still counts as claimed.
    if (chosen.count == 0) continue;
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, chosen.indices);
    gl::DrawElements(GL_TRIANGLES, chosen.count, GL_UNSIGNED_INT, nullptr);
    ++drawCalls;
  }
  gl::Disable(GL_CULL_FACE);
  gl::FrontFace(GL_CCW);
  gl::BindVertexArray(0);
  gl::BindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace engine::render_backend

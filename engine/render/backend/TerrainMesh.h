#pragma once
// The ground's mesh: one grid over the whole Landscape, cut into square chunks, each of which
// can be drawn at four levels of detail (every 1st, 2nd, 4th or 8th vertex of the grid), the
// far ones coarser. Every level of a chunk uses the grid's own vertices, so neighbouring
// chunks at the same level share their edges exactly; where levels meet, a skirt hanging from
// each chunk's edge fills the gap between a coarse edge and its finer neighbour's, so no
// crack can open. Nothing here needs a window.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/runtime/Math.h"

namespace engine {
class Landscape;
}

namespace engine::render_backend {

struct TerrainVertex {
  float position[3];
  float normal[3];
  float surface[3];  // sand, clearing, water depth
  float drop = 0.f;  // a skirt's lower edge: how far it hangs below the ground's edge; 0 on the ground
};

constexpr int kTerrainLevels = 4;
constexpr int kTerrainChunkCells = 8;  // a side of a chunk, in the grid's cells

// A square of cells culled as one, and its triangles at each level: the level's grid of the
// chunk, and a skirt along each side it shares with another chunk, drawn only where the
// neighbour's level differs.
enum TerrainSide { kNearZ, kFarZ, kNearX, kFarX, kTerrainSides };
struct TerrainChunk {
  struct Range {
    uint32_t first = 0, count = 0;
  };
  struct Level {
    Range ground;
    std::array<Range, kTerrainSides> skirts{};
    float error = 0.f;      // the most the level's surface stands off the full grid's, in metres
    float lookError = 0.f;  // and how far its look (beaches, clearings, the water's edge) moves
  };
  std::array<Level, kTerrainLevels> levels{};
  std::array<int, kTerrainSides> neighbours{-1, -1, -1, -1};  // chunks' places in the list
  int column = 0, row = 0;                                    // the grid's vertex at its first corner
  int columns = 0, rows = 0;       // its cells a side (fewer at the grid's far edges)
  float skirt = 0.f;               // how far its skirts hang
  Vec3 lowest{0.f}, highest{0.f};  // its box, skirts included
  Vec3 center{0.f};
  float radius = 0.f;
};

// The grid's vertices ((columns + 1) * (rows + 1), row by row), then the chunks' skirts';
// indices: every chunk's levels one after another, as its Level entries say. Chunks are
// listed row by row.
void BuildTerrainMesh(const Landscape& land, std::vector<TerrainVertex>& vertices,
                      std::vector<uint32_t>& indices, std::vector<TerrainChunk>* chunks);

// The grid's spacing and size for a landscape (coarser cells for big ones).
struct TerrainGrid {
  Vec2 lo{0.f};
  float cell = 1.f;
  int columns = 1, rows = 1;
};
TerrainGrid TerrainGridOf(const Landscape& land);

// Which level a chunk is drawn at from eye: full detail near (kTerrainFullDetail), one level
// coarser each time the distance doubles, but never so coarse that its surface stands off the
// full grid's by more than a small angle seen from there (a hill's outline shows against the
// sky through any haze), nor that its look moves by more, once the haze has dimmed the
// change. -1 when the haze of this density hides it whole (0: no haze).
constexpr float kTerrainFullDetail = 750.f;
constexpr float kTerrainMaxAngle = 0.002f;  // radians: about two pixels at the phone's size
int TerrainLevelFor(const TerrainChunk& chunk, const Vec3& eye, float fogDensity);

// The level a chunk is drawn at by a view straight down from above (the map), a pixel
// covering metresPerPixel of ground: the coarsest whose look moves by less than a pixel and
// whose surface stays as flat as the full grid's (a coarser slope would be lit otherwise).
constexpr float kTerrainMapFlatness = 0.5f;  // metres
int TerrainLevelForMap(const TerrainChunk& chunk, float metresPerPixel);

// Appends to out the triangles of every chunk at its level (levels: one a chunk, -1 for one
// not drawn), with the skirts that close the gaps to drawn neighbours of other levels.
void AppendTerrainDraw(const std::vector<TerrainChunk>& chunks, const std::vector<uint32_t>& indices,
                       const std::vector<int>& levels, std::vector<uint32_t>& out);

}  // namespace engine::render_backend

// The ground's levels of detail: every level of every chunk covers its square with no hole,
// no crack opens where chunks of different levels meet, a level's error bounds how far its
// surface stands off the full grid, and the level follows the distance, near ground at full
// detail and nothing past the haze's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Landscape.h"
#include "engine/render/backend/TerrainMesh.h"

namespace window_tests {
namespace {

using engine::Landscape;
using engine::Vec2;
using engine::Vec3;
using engine::render_backend::AppendTerrainDraw;
using engine::render_backend::BuildTerrainMesh;
using engine::render_backend::kTerrainFullDetail;
using engine::render_backend::kTerrainLevels;
using engine::render_backend::kTerrainMaxAngle;
using engine::render_backend::TerrainChunk;
using engine::render_backend::TerrainGridOf;
using engine::render_backend::TerrainLevelFor;
using engine::render_backend::TerrainVertex;

struct LandCase {
  std::string name;
  Vec2 size;
  float shore, cellSize;
  std::vector<Vec3> hills, lakes;
};

void PrintTo(const LandCase& c, std::ostream* out) {
  *out << c.name;
}

// Steep hills astride chunk edges and corners, a lake, and grids whose last chunks are
// narrower than a chunk and than the coarsest level's step.
const std::vector<LandCase>& Lands() {
  static const std::vector<LandCase> lands = {
      {"HillsOnChunkEdges",
       {1500.f, 1500.f},
       100.f,
       20.f,
       {{-150.f, -150.f, 160.f}, {330.f, 10.f, 90.f}},
       {}},
      {"LakeAndCoast", {1200.f, 900.f}, 300.f, 25.f, {{200.f, 200.f, 60.f}}, {{-200.f, -100.f, 220.f}}},
      {"OneNarrowChunk", {100.f, 100.f}, 10.f, 30.f, {{0.f, 0.f, 50.f}}, {}},
  };
  return lands;
}

struct Mesh {
  Landscape land;
  std::vector<TerrainVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<TerrainChunk> chunks;
};

void Build(const LandCase& c, Mesh& m) {
  m.land.size = c.size;
  m.land.shore = c.shore;
  m.land.cellSize = c.cellSize;
  m.land.hills = c.hills;
  m.land.lakes = c.lakes;
  BuildTerrainMesh(m.land, m.vertices, m.indices, &m.chunks);
}

// As the window draws a vertex: under water at the water's surface, a skirt's below its edge.
Vec3 Drawn(const TerrainVertex& v) {
  return {v.position[0], std::max(v.position[1], 0.f) - v.drop, v.position[2]};
}

struct Triangle {
  Vec3 p[3];
  bool skirt = false;
};

std::vector<Triangle> TrianglesOf(const Mesh& m, const std::vector<uint32_t>& list) {
  std::vector<Triangle> out;
  for (size_t k = 0; k + 2 < list.size(); k += 3) {
    Triangle t;
    for (size_t j = 0; j < 3; ++j) {
      const TerrainVertex& v = m.vertices[list[k + j]];
      t.p[j] = Drawn(v);
      t.skirt = t.skirt || v.drop > 0.f;
    }
    out.push_back(t);
  }
  return out;
}

// What the window draws with one chunk at a level and the rest as given.
std::vector<Triangle> Drawing(const Mesh& m, std::vector<int> levels) {
  std::vector<uint32_t> list;
  AppendTerrainDraw(m.chunks, m.indices, levels, list);
  for (uint32_t i : list) EXPECT_LT(i, m.vertices.size());
  return TrianglesOf(m, list);
}

std::vector<Triangle> ChunkAt(const Mesh& m, size_t chunk, int level) {
  std::vector<int> levels(m.chunks.size(), -1);
  levels[chunk] = level;
  return Drawing(m, levels);
}

float AreaXZ(const Triangle& t) {
  const Vec2 a(t.p[1].x - t.p[0].x, t.p[1].z - t.p[0].z), b(t.p[2].x - t.p[0].x, t.p[2].z - t.p[0].z);
  return std::abs(a.x * b.y - a.y * b.x) * 0.5f;
}

// The ground's height at (x, z) as a level's triangles draw it; false when none lies over it.
bool SurfaceAt(const std::vector<Triangle>& tris, float x, float z, float& height) {
  for (const Triangle& t : tris) {
    if (t.skirt) continue;
    const Vec3 &a = t.p[0], &b = t.p[1], &c = t.p[2];
    const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
    const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
    const float w = 1.f - u - v;
    constexpr float kOn = -1e-4f;
    if (u < kOn || v < kOn || w < kOn) continue;
    height = u * a.y + v * b.y + w * c.y;
    return true;
  }
  return false;
}

class TerrainLevels : public testing::TestWithParam<LandCase> {};

TEST_P(TerrainLevels, EveryLevelOfEveryChunkCoversItsSquareWithIndicesInRange) {
  Mesh m;
  Build(GetParam(), m);
  const auto grid = TerrainGridOf(m.land);
  constexpr int kCells = engine::render_backend::kTerrainChunkCells;
  ASSERT_EQ(m.chunks.size(), static_cast<size_t>(((grid.columns + kCells - 1) / kCells) *
                                                 ((grid.rows + kCells - 1) / kCells)));
  ASSERT_EQ(m.indices.size() % 3, 0u);
  for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
  for (const TerrainChunk& chunk : m.chunks)
    for (int level = 0; level < kTerrainLevels; ++level) {
      SCOPED_TRACE("chunk at " + std::to_string(chunk.column) + "," + std::to_string(chunk.row) + " level " +
                   std::to_string(level));
      const TerrainChunk::Level& l = chunk.levels[static_cast<size_t>(level)];
      const float x0 = grid.lo.x + static_cast<float>(chunk.column) * grid.cell;
      const float z0 = grid.lo.y + static_cast<float>(chunk.row) * grid.cell;
      const float x1 = x0 + static_cast<float>(chunk.columns) * grid.cell;
      const float z1 = z0 + static_cast<float>(chunk.rows) * grid.cell;
      double area = 0.0;
      std::vector<TerrainChunk::Range> ranges(l.skirts.begin(), l.skirts.end());
      ranges.push_back(l.ground);
      for (const TerrainChunk::Range& r : ranges) {
        ASSERT_EQ(r.count % 3, 0u);
        ASSERT_LE(r.first + r.count, m.indices.size());
        const std::vector<uint32_t> list(m.indices.begin() + r.first, m.indices.begin() + r.first + r.count);
        for (const Triangle& t : TrianglesOf(m, list)) {
          for (const Vec3& p : t.p) {
            ASSERT_GE(p.x, x0 - 1e-2f);
            ASSERT_LE(p.x, x1 + 1e-2f);
            ASSERT_GE(p.z, z0 - 1e-2f);
            ASSERT_LE(p.z, z1 + 1e-2f);
            ASSERT_GE(p.y, chunk.lowest.y - 1e-3f) << "the chunk's box, which culling uses, holds all of it";
            ASSERT_LE(p.y, chunk.highest.y + 1e-3f);
          }
          EXPECT_EQ(t.skirt, &r != &ranges.back())
              << "a skirt among the ground's triangles or ground among a skirt's";
          if (!t.skirt) area += AreaXZ(t);
        }
      }
      EXPECT_NEAR(area, static_cast<double>((x1 - x0) * (z1 - z0)), 1e-3 * (x1 - x0) * (z1 - z0))
          << "the level's ground leaves a hole or overlaps itself";
    }
}

// The heights a vertical triangle standing on a line spans where it crosses the point along
// it; false when it does not reach there.
bool SpanAt(const Triangle& t, bool alongZ, float along, float& lo, float& hi) {
  lo = 1e30f, hi = -1e30f;
  for (int j = 0; j < 3; ++j) {
    const Vec3 &p = t.p[j], &q = t.p[(j + 1) % 3];
    const float sp = alongZ ? p.z : p.x, sq = alongZ ? q.z : q.x;
    if (std::abs(sp - along) < 1e-3f) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    if ((sp - along) * (sq - along) < 0.f) {
      const float y = p.y + (q.y - p.y) * (along - sp) / (sq - sp);
      lo = std::min(lo, y), hi = std::max(hi, y);
    }
  }
  return lo <= hi;
}

// Where a coarse chunk meets a finer one, every vertex of the coarse edge lies on the finer
// edge, and wherever the two edges part, the skirts drawn there close the gap from the
// lower edge up to the higher, all along the line; the same levels meet exactly, skirtless.
TEST_P(TerrainLevels, NoCrackOpensWhereChunksOfAnyLevelsMeet) {
  Mesh m;
  Build(GetParam(), m);
  const auto grid = TerrainGridOf(m.land);
  int edgesChecked = 0, gapsClosed = 0;
  for (size_t ia = 0; ia < m.chunks.size(); ++ia)
    for (const bool alongX : {true, false}) {
      // b: the neighbour past a's far side (in x, or in z).
      const TerrainChunk& a = m.chunks[ia];
      const int nb = a.neighbours[alongX ? engine::render_backend::kFarX : engine::render_backend::kFarZ];
      if (nb < 0) continue;
      const auto ib = static_cast<size_t>(nb);
      const TerrainChunk& b = m.chunks[ib];
      ASSERT_EQ(alongX ? b.column : b.row, alongX ? a.column + a.columns : a.row + a.rows);
      ASSERT_EQ(alongX ? b.row : b.column, alongX ? a.row : a.column);
      const float line = alongX ? grid.lo.x + static_cast<float>(b.column) * grid.cell
                                : grid.lo.y + static_cast<float>(b.row) * grid.cell;
      for (int la = 0; la < kTerrainLevels; ++la)
        for (int lb = 0; lb < kTerrainLevels; ++lb) {
          SCOPED_TRACE("chunks at " + std::to_string(a.column) + "," + std::to_string(a.row) + " level " +
                       std::to_string(la) + " and " + std::to_string(b.column) + "," + std::to_string(b.row) +
                       " level " + std::to_string(lb));
          const auto ta = ChunkAt(m, ia, la), tb = ChunkAt(m, ib, lb);
          std::vector<int> levels(m.chunks.size(), -1);
          levels[ia] = la, levels[ib] = lb;
          std::vector<Triangle> skirts;
          for (const Triangle& t : Drawing(m, levels)) {
            bool onLine = t.skirt;
            for (const Vec3& p : t.p) onLine = onLine && std::abs((alongX ? p.x : p.z) - line) < 1e-2f;
            if (onLine) skirts.push_back(t);
          }
          if (la == lb) {
            EXPECT_TRUE(skirts.empty()) << "skirts where the same levels meet";
          }
          // Along the shared line, at each full-grid vertex on it.
          const int count = alongX ? a.rows : a.columns;
          for (int k = 0; k <= count; ++k) {
            const float along = (alongX ? grid.lo.y + static_cast<float>(a.row + k) * grid.cell
                                        : grid.lo.x + static_cast<float>(a.column + k) * grid.cell);
            const float x = alongX ? line : along, z = alongX ? along : line;
            float ha = 0.f, hb = 0.f;
            ASSERT_TRUE(SurfaceAt(ta, x, z, ha));
            ASSERT_TRUE(SurfaceAt(tb, x, z, hb));
            if ((la > lb && k % (1 << la) == 0) || la == lb) {
              EXPECT_NEAR(ha, hb, 1e-3f) << "a coarse vertex off the fine edge at " << x << ", " << z;
            }
            if (std::abs(ha - hb) < 1e-3f) continue;
            // The skirts' spans there, merged, reach from the lower edge to the higher.
            std::vector<std::pair<float, float>> spans;
            for (const Triangle& t : skirts) {
              float lo = 0.f, hi = 0.f;
              if (SpanAt(t, alongX, along, lo, hi)) spans.emplace_back(lo, hi);
            }
            std::sort(spans.begin(), spans.end());
            float reached = std::min(ha, hb);
            for (const auto& [lo, hi] : spans)
              if (lo <= reached + 1e-3f) reached = std::max(reached, hi);
            EXPECT_GE(reached, std::max(ha, hb) - 1e-3f) << "a crack at " << x << ", " << z;
            ++gapsClosed;
          }
          ++edgesChecked;
        }
    }
  EXPECT_GT(edgesChecked, 0);
  EXPECT_GT(gapsClosed, 0) << "the levels part somewhere on these hills";
}

// A level's error is what the choice of level trusts: the level's surface over every vertex
// of the full grid stands off it by no more, and the full grid's own error is none.
TEST_P(TerrainLevels, ALevelsErrorBoundsHowFarItsSurfaceStandsOffTheFullGrid) {
  Mesh m;
  Build(GetParam(), m);
  const auto grid = TerrainGridOf(m.land);
  float worst = 0.f;
  for (const TerrainChunk& chunk : m.chunks) {
    EXPECT_EQ(chunk.levels[0].error, 0.f);
    EXPECT_EQ(chunk.levels[0].lookError, 0.f);
    for (int level = 1; level < kTerrainLevels; ++level) {
      const auto tris = ChunkAt(m, static_cast<size_t>(&chunk - m.chunks.data()), level);
      const float error = chunk.levels[static_cast<size_t>(level)].error;
      float seen = 0.f;
      for (int r = chunk.row; r <= chunk.row + chunk.rows; ++r)
        for (int c = chunk.column; c <= chunk.column + chunk.columns; ++c) {
          const Vec3 p = Drawn(m.vertices[static_cast<size_t>(r * (grid.columns + 1) + c)]);
          float h = 0.f;
          ASSERT_TRUE(SurfaceAt(tris, p.x, p.z, h));
          seen = std::max(seen, std::abs(h - p.y));
        }
      EXPECT_LE(seen, error + 1e-3f) << "chunk at " << chunk.column << "," << chunk.row << " level " << level;
      worst = std::max(worst, seen);
    }
  }
  EXPECT_GT(worst, 1.f) << "the hills make the coarse levels stand off somewhere";
}

// The ground is drawn with the sides facing away culled: every triangle of a chunk's ground
// faces up, and every skirt faces out of its own chunk (towards the neighbour whose edge it
// meets), at every level.
TEST_P(TerrainLevels, GroundFacesUpAndSkirtsFaceOutOfTheirChunk) {
  Mesh m;
  Build(GetParam(), m);
  auto trianglesOf = [&m](const TerrainChunk::Range& r) {
    const auto first = m.indices.begin() + r.first;
    return TrianglesOf(m, std::vector<uint32_t>(first, first + r.count));
  };
  int skirts = 0;
  for (size_t k = 0; k < m.chunks.size(); ++k)
    for (int level = 0; level < kTerrainLevels; ++level) {
      SCOPED_TRACE("chunk " + std::to_string(k) + " level " + std::to_string(level));
      const TerrainChunk& c = m.chunks[k];
      const TerrainChunk::Level& l = c.levels[static_cast<size_t>(level)];
      for (const Triangle& t : trianglesOf(l.ground)) {
        const Vec3 n = glm::cross(t.p[1] - t.p[0], t.p[2] - t.p[0]);
        if (glm::length(n) > 1e-6f) {
          EXPECT_GT(n.y, 0.f);
        }
      }
      const Vec3 middle = (c.lowest + c.highest) * 0.5f;
      for (const TerrainChunk::Range& side : l.skirts)
        for (const Triangle& t : trianglesOf(side)) {
          const Vec3 n = glm::cross(t.p[1] - t.p[0], t.p[2] - t.p[0]);
          if (glm::length(n) < 1e-6f) continue;
          const Vec3 out = (t.p[0] + t.p[1] + t.p[2]) / 3.f - middle;
          EXPECT_GT(n.x * out.x + n.z * out.z, 0.f) << "a skirt faces into its chunk";
          ++skirts;
        }
    }
  if (m.chunks.size() > 1) {
    EXPECT_GT(skirts, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Lands, TerrainLevels, testing::ValuesIn(Lands()),
                         [](const testing::TestParamInfo<LandCase>& info) { return info.param.name; });

// A chunk lying at height 0 over [0, 960] in x and z whose coarse levels stand off the full
// grid or move its look by the given errors, seen from a distance out in x at a height.
TerrainChunk ChunkWithErrors(float error, float lookError) {
  TerrainChunk c;
  c.lowest = {0.f, -5.f, 0.f};
  c.highest = {960.f, 0.f, 960.f};
  for (int level = 1; level < kTerrainLevels; ++level) {
    c.levels[static_cast<size_t>(level)].error = error;
    c.levels[static_cast<size_t>(level)].lookError = lookError;
  }
  return c;
}

TEST(TerrainLevelChoice, FollowsTheDistanceKeepsTheNearGroundWholeAndDropsWhatTheHazeHides) {
  constexpr float kHaze = 2.8e-4f;  // the flight's: half the colour is haze at 3 km
  constexpr float kFar = kTerrainFullDetail * 4.f;
  struct Case {
    const char* name;
    float distance, height, error, lookError, fog;
    int level;
  };
  const Case cases[] = {
      {"right over it", 0.f, 90.f, 0.f, 0.f, kHaze, 0},
      {"high over it", 0.f, kTerrainFullDetail * 0.9f, 0.f, 0.f, kHaze, 0},
      {"just inside full detail", kTerrainFullDetail - 1.f, 0.f, 0.f, 0.f, kHaze, 0},
      {"at full detail's end", kTerrainFullDetail, 0.f, 0.f, 0.f, kHaze, 1},
      {"twice as far", kTerrainFullDetail * 2.f, 0.f, 0.f, 0.f, kHaze, 2},
      {"four times", kFar, 0.f, 0.f, 0.f, kHaze, 3},
      {"far with no haze", 30000.f, 0.f, 0.f, 0.f, 0.f, 3},
      {"just before the haze's end", 8800.f, 0.f, 0.f, 0.f, kHaze, 3},
      {"past the haze's end", 9100.f, 0.f, 0.f, 0.f, kHaze, -1},
      {"a rough chunk stays finer", kFar, 0.f, 20.f, 0.f, 0.f, 0},
      {"and its outline does in the haze too", 7000.f, 0.f, 20.f, 0.f, kHaze, 0},
      {"a chunk within the angle keeps its level", kFar, 0.f, kFar * kTerrainMaxAngle, 0.f, 0.f, 3},
      {"a moving look stays finer", kFar, 0.f, 0.f, 20.f, 0.f, 0},
      {"but coarsens deep in the haze", 7000.f, 0.f, 0.f, 20.f, kHaze, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TerrainChunk chunk = ChunkWithErrors(c.error, c.lookError);
    EXPECT_EQ(TerrainLevelFor(chunk, {960.f + c.distance, c.height, 480.f}, c.fog), c.level);
  }
}

// Seen from over a landscape's middle, the ground under the eye is whole, and where the
// ground is plain (no level moves it or its look) the levels grow coarser outwards, never
// finer; the coast, which the coarse levels would move, stays finer than plain ground as far.
TEST(TerrainLevelChoice, LevelsGrowCoarserOutwardsOverPlainGroundAndStayFinerOnTheCoast) {
  Landscape land;
  land.size = {9000.f, 9000.f};
  land.cellSize = 60.f;
  std::vector<TerrainVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<TerrainChunk> chunks;
  BuildTerrainMesh(land, vertices, indices, &chunks);
  const Vec3 eye{0.f, 90.f, 0.f};
  std::vector<std::pair<float, int>> plain;
  std::set<int> levelsSeen;
  int finerCoast = 0;
  for (const TerrainChunk& c : chunks) {
    const int level = TerrainLevelFor(c, eye, 0.f);
    const float d = glm::length(glm::clamp(eye, c.lowest, c.highest) - eye);
    if (d < kTerrainFullDetail * 0.5f) {
      EXPECT_EQ(level, 0) << "near ground drawn coarse";
    }
    levelsSeen.insert(level);
    if (c.levels[kTerrainLevels - 1].error == 0.f && c.levels[kTerrainLevels - 1].lookError == 0.f) {
      plain.emplace_back(d, level);
    } else if (d > kTerrainFullDetail * 4.f) {
      finerCoast += level < kTerrainLevels - 1 ? 1 : 0;
    }
  }
  std::sort(plain.begin(), plain.end());
  ASSERT_GT(plain.size(), 100u);
  for (size_t k = 1; k < plain.size(); ++k) EXPECT_GE(plain[k].second, plain[k - 1].second);
  EXPECT_EQ(levelsSeen.size(), static_cast<size_t>(kTerrainLevels));
  EXPECT_GT(finerCoast, 0);
}

// The map's levels: the coarsest whose look moves by less than a pixel and whose surface
// stays flat; a chunk whose levels grow rougher level by level stops where they stop fitting.
TEST(TerrainLevelChoice, TheMapTakesTheCoarsestLevelThatKeepsItsLookWithinAPixel) {
  using engine::render_backend::kTerrainMapFlatness;
  using engine::render_backend::TerrainLevelForMap;
  TerrainChunk plain;
  TerrainChunk rougher;  // level 1 moves a metre, level 2 four, level 3 twenty; level 3 not flat
  const float looks[] = {0.f, 1.f, 4.f, 20.f}, errors[] = {0.f, 0.1f, 0.4f, 3.f};
  for (int level = 0; level < kTerrainLevels; ++level) {
    rougher.levels[static_cast<size_t>(level)].lookError = looks[level];
    rougher.levels[static_cast<size_t>(level)].error = errors[level];
  }
  TerrainChunk hilly = rougher;
  for (int level = 1; level < kTerrainLevels; ++level)
    hilly.levels[static_cast<size_t>(level)].error = kTerrainMapFlatness * 2.f;
  struct Case {
    const char* name;
    const TerrainChunk* chunk;
    float metresPerPixel;
    int level;
  };
  const Case cases[] = {
      {"plain ground is drawn coarsest", &plain, 0.5f, kTerrainLevels - 1},
      {"a fine map keeps a moving look fine", &rougher, 0.5f, 0},
      {"a metre's move fits a metre's pixel", &rougher, 1.f, 1},
      {"four metres fit a coarser map", &rougher, 5.f, 2},
      {"a slope the coarsest would flatten stays finer", &rougher, 50.f, 2},
      {"hills stay whole however coarse the map", &hilly, 50.f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TerrainLevelForMap(*c.chunk, c.metresPerPixel), c.level);
  }
}

}  // namespace
}  // namespace window_tests

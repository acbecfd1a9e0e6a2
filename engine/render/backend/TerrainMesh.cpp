#include "engine/render/backend/TerrainMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <unordered_map>

#include "engine/render/Landscape.h"

namespace engine::render_backend {
namespace {

constexpr int kMaxCells = 420;  // a side; bigger landscapes get coarser cells
// Past this (distance times the haze's density) the haze covers 99.8% of a colour: nothing
// there shows.
constexpr float kHazeEnd = 2.5f;
// Skirts hang a little further than the gap needs, so no pixel shows through where edges meet.
constexpr float kSkirtSpare = 0.1f;  // of a cell

// The grid lines a level of a chunk keeps between first and last: every step-th, and the last
// always, so neighbours meet on the same line whatever their levels.
std::vector<int> LinesOf(int first, int last, int step) {
  std::vector<int> lines;
  for (int i = first; i < last; i += step) lines.push_back(i);
  lines.push_back(last);
  return lines;
}

class ChunkBuilder {
 public:
  ChunkBuilder(const TerrainGrid& grid, std::vector<TerrainVertex>& vertices, std::vector<uint32_t>& indices)
      : grid_(grid), vertices_(vertices), indices_(indices) {}

  TerrainChunk Build(int column, int row) {
    TerrainChunk chunk;
    chunk.column = column;
    chunk.row = row;
    chunk.columns = std::min(kTerrainChunkCells, grid_.columns - column);
    chunk.rows = std::min(kTerrainChunkCells, grid_.rows - row);
    c0_ = column, r0_ = row, c1_ = column + chunk.columns, r1_ = row + chunk.rows;
    float edgeError = 0.f;
    for (int level = 0; level < kTerrainLevels; ++level) {
      const int step = 1 << level;
      columns_ = LinesOf(c0_, c1_, step);
      rows_ = LinesOf(r0_, r1_, step);
      const Errors e = ErrorsOf();
      chunk.levels[static_cast<size_t>(level)].error = e.height;
      chunk.levels[static_cast<size_t>(level)].lookError = e.look;
      edgeError = std::max(edgeError, e.edgeHeight);
    }
    // Two chunks' edges each stand off the full grid's by at most edgeError, so off each other
    // by at most twice that.
    chunk.skirt = 2.f * edgeError + kSkirtSpare * grid_.cell;
    skirts_.clear();
    for (int level = 0; level < kTerrainLevels; ++level) {
      const int step = 1 << level;
      columns_ = LinesOf(c0_, c1_, step);
      rows_ = LinesOf(r0_, r1_, step);
      TerrainChunk::Level& l = chunk.levels[static_cast<size_t>(level)];
      l.ground.first = static_cast<uint32_t>(indices_.size());
      AddCells();
      l.ground.count = static_cast<uint32_t>(indices_.size()) - l.ground.first;
      AddSkirts(chunk.skirt, l);
    }
    Bound(chunk);
    return chunk;
  }

 private:
  uint32_t Index(int c, int r) const { return static_cast<uint32_t>(r * (grid_.columns + 1) + c); }

  void AddCells() {
    for (size_t b = 0; b + 1 < rows_.size(); ++b)
      for (size_t a = 0; a + 1 < columns_.size(); ++a) {
        const uint32_t i00 = Index(columns_[a], rows_[b]), i10 = Index(columns_[a + 1], rows_[b]);
        const uint32_t i01 = Index(columns_[a], rows_[b + 1]), i11 = Index(columns_[a + 1], rows_[b + 1]);
        indices_.insert(indices_.end(), {i00, i01, i10, i10, i01, i11});
      }
  }

  // The values of a full-grid vertex the levels' choice weighs: its height as drawn, and its
  // look: beach, clearing and the water's first metre of depth (the shallows and the foam).
  std::array<float, 4> Values(int c, int r) const {
    const TerrainVertex& v = vertices_[Index(c, r)];
    return {std::max(v.position[1], 0.f), v.surface[0], v.surface[1],
            std::clamp(v.surface[2], -1.f, 1.f) * 0.5f};
  }

  struct Errors {
    float height = 0.f, edgeHeight = 0.f, look = 0.f;
  };
  // How far the level's surface, drawn from its cells' corners, stands off each full-grid
  // vertex of the chunk (a cell is split as the full grid's are: its diagonal from its second
  // column's first row), and how far its look moves: a beach's, a clearing's or the water's
  // edge shifts by about a cell as much as the value moves there.
  Errors ErrorsOf() const {
    Errors e;
    for (size_t b = 0; b + 1 < rows_.size(); ++b)
      for (size_t a = 0; a + 1 < columns_.size(); ++a) {
        const int ca = columns_[a], cb = columns_[a + 1], ra = rows_[b], rb = rows_[b + 1];
        const auto v00 = Values(ca, ra), v10 = Values(cb, ra), v01 = Values(ca, rb), v11 = Values(cb, rb);
        for (int r = ra; r <= rb; ++r)
          for (int c = ca; c <= cb; ++c) {
            if ((c == ca || c == cb) && (r == ra || r == rb)) continue;  // one of the level's own
            const float u = static_cast<float>(c - ca) / static_cast<float>(cb - ca);
            const float v = static_cast<float>(r - ra) / static_cast<float>(rb - ra);
            const auto fine = Values(c, r);
            for (size_t k = 0; k < fine.size(); ++k) {
              const float coarse =
                  u + v <= 1.f ? v00[k] + u * (v10[k] - v00[k]) + v * (v01[k] - v00[k])
                               : v11[k] + (1.f - u) * (v01[k] - v11[k]) + (1.f - v) * (v10[k] - v11[k]);
              const float off = std::abs(coarse - fine[k]);
              if (k > 0) {
                e.look = std::max(e.look, off * grid_.cell);
                continue;
              }
              e.height = std::max(e.height, off);
              if (r == r0_ || r == r1_ || c == c0_ || c == c1_) e.edgeHeight = std::max(e.edgeHeight, off);
            }
          }
      }
    return e;
  }

  // The skirt's copy of an edge vertex, made once for all the chunk's levels.
  uint32_t SkirtOf(uint32_t top, float depth) {
    auto [it, added] = skirts_.try_emplace(top, static_cast<uint32_t>(vertices_.size()));
    if (added) {
      TerrainVertex v = vertices_[top];
      v.drop = depth;
      vertices_.push_back(v);
    }
    return it->second;
  }

  // A strip hanging from each side the chunk shares with another (the grid's own border has
  // none: nothing lies beyond it to meet).
  void AddSkirts(float depth, TerrainChunk::Level& level) {
    auto strip = [&](TerrainSide side, bool alongColumns, int fixed) {
      TerrainChunk::Range& range = level.skirts[side];
      range.first = static_cast<uint32_t>(indices_.size());
      const std::vector<int>& lines = alongColumns ? columns_ : rows_;
      for (size_t k = 0; k + 1 < lines.size(); ++k) {
        const uint32_t a = alongColumns ? Index(lines[k], fixed) : Index(fixed, lines[k]);
        const uint32_t b = alongColumns ? Index(lines[k + 1], fixed) : Index(fixed, lines[k + 1]);
        const uint32_t sa = SkirtOf(a, depth), sb = SkirtOf(b, depth);
        // Wound to face out of the chunk, as its ground faces up: the far side of a hill and
        // the inner face of a skirt are culled.
        if (side == kNearZ || side == kFarX)
          indices_.insert(indices_.end(), {a, b, sa, b, sb, sa});
        else
          indices_.insert(indices_.end(), {a, sa, b, b, sa, sb});
      }
      range.count = static_cast<uint32_t>(indices_.size()) - range.first;
    };
    if (r0_ > 0) strip(kNearZ, true, r0_);
    if (r1_ < grid_.rows) strip(kFarZ, true, r1_);
    if (c0_ > 0) strip(kNearX, false, c0_);
    if (c1_ < grid_.columns) strip(kFarX, false, c1_);
  }

  void Bound(TerrainChunk& chunk) const {
    Vec3 lowest(1e30f), highest(-1e30f);
    for (int r = r0_; r <= r1_; ++r)
      for (int c = c0_; c <= c1_; ++c) {
        const TerrainVertex& v = vertices_[Index(c, r)];
        const Vec3 at{v.position[0], std::max(v.position[1], 0.f), v.position[2]};
        lowest = glm::min(lowest, at);
        highest = glm::max(highest, at);
      }
    lowest.y -= chunk.skirt;
    chunk.lowest = lowest;
    chunk.highest = highest;
    chunk.center = (lowest + highest) * 0.5f;
    chunk.radius = glm::length(highest - lowest) * 0.5f;
  }

  const TerrainGrid& grid_;
  std::vector<TerrainVertex>& vertices_;
  std::vector<uint32_t>& indices_;
  int c0_ = 0, r0_ = 0, c1_ = 0, r1_ = 0;
  std::vector<int> columns_, rows_;
  std::unordered_map<uint32_t, uint32_t> skirts_;
};

void BuildGridVertices(const Landscape& land, const TerrainGrid& g, std::vector<TerrainVertex>& vertices) {
  const int stride = g.columns + 1;
  std::vector<Landscape::Sample> samples(static_cast<size_t>(stride * (g.rows + 1)));
  auto at = [&](int c, int r) {
    return Vec2(g.lo.x + static_cast<float>(c) * g.cell, g.lo.y + static_cast<float>(r) * g.cell);
  };
  auto sample = [&](int c, int r) -> Landscape::Sample& {
    return samples[static_cast<size_t>(r) * static_cast<size_t>(stride) + static_cast<size_t>(c)];
  };
  for (int r = 0; r <= g.rows; ++r)
    for (int c = 0; c <= g.columns; ++c) {
      const Vec2 p = at(c, r);
      sample(c, r) = land.SampleAt(p.x, p.y);
    }
  auto height = [&](int c, int r) {
    return std::max(sample(std::clamp(c, 0, g.columns), std::clamp(r, 0, g.rows)).height, 0.f);
  };
  vertices.clear();
  vertices.reserve(samples.size() + samples.size() / 4);
  for (int r = 0; r <= g.rows; ++r)
    for (int c = 0; c <= g.columns; ++c) {
      const Vec2 p = at(c, r);
      const Vec3 n = glm::normalize(
          Vec3(height(c - 1, r) - height(c + 1, r), 2.f * g.cell, height(c, r - 1) - height(c, r + 1)));
      const Landscape::Sample& s = sample(c, r);
      vertices.push_back({{p.x, s.height, p.y}, {n.x, n.y, n.z}, {s.sand, s.clearing, s.waterDepth}, 0.f});
    }
}

}  // namespace

TerrainGrid TerrainGridOf(const Landscape& land) {
  TerrainGrid g;
  const Vec2 lo = land.gridMin(), hi = land.gridMax();
  g.lo = lo;
  g.cell = std::max({land.cellSize, (hi.x - lo.x) / kMaxCells, (hi.y - lo.y) / kMaxCells, 1.f});
  g.columns = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / g.cell)));
  g.rows = std::max(1, static_cast<int>(std::ceil((hi.y - lo.y) / g.cell)));
  return g;
}

void BuildTerrainMesh(const Landscape& land, std::vector<TerrainVertex>& vertices,
                      std::vector<uint32_t>& indices, std::vector<TerrainChunk>* chunks) {
  const TerrainGrid grid = TerrainGridOf(land);
  BuildGridVertices(land, grid, vertices);
  indices.clear();
  if (chunks != nullptr) chunks->clear();
  ChunkBuilder builder(grid, vertices, indices);
  const int across = (grid.columns + kTerrainChunkCells - 1) / kTerrainChunkCells;
  const int down = (grid.rows + kTerrainChunkCells - 1) / kTerrainChunkCells;
  for (int j = 0; j < down; ++j)
    for (int i = 0; i < across; ++i) {
      TerrainChunk chunk = builder.Build(i * kTerrainChunkCells, j * kTerrainChunkCells);
      const int at = j * across + i;
      chunk.neighbours = {j > 0 ? at - across : -1, j + 1 < down ? at + across : -1, i > 0 ? at - 1 : -1,
                          i + 1 < across ? at + 1 : -1};
      if (chunks != nullptr) chunks->push_back(chunk);
    }
}

int TerrainLevelFor(const TerrainChunk& chunk, const Vec3& eye, float fogDensity) {
  const float distance = glm::length(glm::clamp(eye, chunk.lowest, chunk.highest) - eye);
  if (fogDensity > 0.f && distance * fogDensity > kHazeEnd) return -1;
  int level = 0;
  for (float reach = kTerrainFullDetail; level + 1 < kTerrainLevels && distance >= reach; reach *= 2.f)
    ++level;
  // What the haze leaves of a change in the ground's colour.
  const float haze = distance * fogDensity, shows = std::exp(-haze * haze);
  const float most = distance * kTerrainMaxAngle;
  auto fine = [&](const TerrainChunk::Level& l) { return l.error <= most && l.lookError * shows <= most; };
  while (level > 0 && !fine(chunk.levels[static_cast<size_t>(level)])) --level;
  return level;
}

int TerrainLevelForMap(const TerrainChunk& chunk, float metresPerPixel) {
  int level = kTerrainLevels - 1;
  auto fine = [&](const TerrainChunk::Level& l) {
    return l.error <= kTerrainMapFlatness && l.lookError <= metresPerPixel;
  };
  while (level > 0 && !fine(chunk.levels[static_cast<size_t>(level)])) --level;
  return level;
}

void AppendTerrainDraw(const std::vector<TerrainChunk>& chunks, const std::vector<uint32_t>& indices,
                       const std::vector<int>& levels, std::vector<uint32_t>& out) {
  auto append = [&](const TerrainChunk::Range& r) {
    const auto first = indices.begin() + static_cast<std::ptrdiff_t>(r.first);
    out.insert(out.end(), first, first + static_cast<std::ptrdiff_t>(r.count));
  };
  for (size_t k = 0; k < chunks.size(); ++k) {
    const int level = levels[k];
    if (level < 0) continue;
    const TerrainChunk::Level& l = chunks[k].levels[static_cast<size_t>(level)];
    append(l.ground);
    for (int side = 0; side < kTerrainSides; ++side) {
      const int n = chunks[k].neighbours[static_cast<size_t>(side)];
      if (n >= 0 && levels[static_cast<size_t>(n)] >= 0 && levels[static_cast<size_t>(n)] != level)
        append(l.skirts[static_cast<size_t>(side)]);
    }
  }
}

}  // namespace engine::render_backend

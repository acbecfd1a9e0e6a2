#pragma once
// Scenery instances (trees, buildings' parts) kept in square cells of the ground, and what a
// view draws of them: a cell outside the view's frustum or beyond the last range is left out,
// the others get a level of detail by the distance to their nearest point. The chosen cells'
// instances are laid out for one instance buffer, by level and then by kind (which mesh draws
// them), and the layout is rebuilt only when the choice changes, so the buffer behind it is
// uploaded only then and not every frame.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/backend/WorldShading.h"

namespace engine::render_backend {

struct CellBounds {
  Vec3 center{0.f};
  float radius = 0.f;
};

// From the eye to the nearest point of the cell's sphere; 0 inside it.
float DistanceToCell(const Vec3& eye, const CellBounds& cell);

// The level of detail at a distance: 0 nearer than limits[0], 1 nearer than limits[1], and so
// on; limits.size() (not drawn) at or beyond the last.
int LevelAt(float distance, std::span<const float> limits);

// Where a square cell of the given side lies on the ground, by its corner's indices.
struct CellKey {
  int x = 0, z = 0;
  bool operator==(const CellKey&) const = default;
};
CellKey CellOf(float x, float z, float side);

// One cell's instances of each kind, as ranges into its group's instance list.
template <size_t Kinds>
struct SceneryCell {
  CellBounds bounds;
  std::array<uint32_t, Kinds> first{}, count{};
};

// The cells of one wood or one set of buildings; a new id whenever its instances change.
template <class Instance, size_t Kinds>
struct CellGroup {
  uint32_t id = 0;
  std::vector<Instance> instances;
  std::vector<SceneryCell<Kinds>> cells;
};

// What the views draw of a set of cell groups. Each view that draws (the main one, the minimap)
// keeps its own layout, in its own instance buffer: a layout is rebuilt only when the cells
// its view picks (or their levels) change, and up to Views views are remembered, the one
// used longest ago giving way to a new one.
template <class Instance, size_t Kinds, size_t Levels, size_t Views = 3>
class VisibleCells {
 public:
  struct Range {
    size_t first = 0, count = 0;
  };
  using Group = CellGroup<Instance, Kinds>;
  struct Choice {
    size_t layout = 0;     // which of the Views layouts (and buffers) the view draws from
    bool changed = false;  // laid out anew: its buffer needs uploading from instances()
  };

  // Chooses the cells the view draws with limits (one per level, rising).
  Choice Update(const WorldView& view, std::span<const Group* const> groups,
                const std::array<float, Levels>& limits) {
    picks_.clear();
    for (const Group* g : groups)
      for (size_t c = 0; c < g->cells.size(); ++c) {
        const CellBounds& b = g->cells[c].bounds;
        const int level = LevelAt(DistanceToCell(view.eye, b), limits);
        if (level >= static_cast<int>(Levels) || !view.frustum.Sees(b.center, b.radius)) continue;
        picks_.push_back({g->id, static_cast<uint32_t>(c), static_cast<uint32_t>(level)});
      }
    ++clock_;
    size_t oldest = 0;
    for (size_t i = 0; i < Views; ++i) {
      Layout& l = layouts_[i];
      if (l.used != 0 && l.picks == picks_) {
        l.used = clock_;
        return {i, false};
      }
      if (l.used < layouts_[oldest].used) oldest = i;
    }
    Layout& l = layouts_[oldest];
    LayOut(groups, l);
    l.picks.swap(picks_);
    l.used = clock_;
    return {oldest, true};
  }

  // The instances of the layout last built, in its ranges' order; kept only until the next
  // one is built.
  const std::vector<Instance>& instances() const { return instances_; }
  Range range(size_t layout, size_t level, size_t kind) const { return layouts_[layout].ranges[level][kind]; }
  size_t drawn(size_t layout) const {
    size_t n = 0;
    for (const auto& level : layouts_[layout].ranges)
      for (const Range& r : level) n += r.count;
    return n;
  }

 private:
  struct Pick {
    uint32_t group, cell, level;
    bool operator==(const Pick&) const = default;
  };
  struct Layout {
    std::vector<Pick> picks;
    std::array<std::array<Range, Kinds>, Levels> ranges{};
    uint64_t used = 0;  // 0: never built
  };

  void LayOut(std::span<const Group* const> groups, Layout& layout) {
    instances_.clear();
    for (size_t level = 0; level < Levels; ++level)
      for (size_t kind = 0; kind < Kinds; ++kind) {
        const size_t first = instances_.size();
        size_t g = 0;
        for (const Pick& p : picks_) {
          if (p.level != level) continue;
          while (groups[g]->id != p.group) ++g;  // picks follow the groups' order
          const Group& group = *groups[g];
          const SceneryCell<Kinds>& cell = group.cells[p.cell];
          const auto begin = group.instances.begin() + cell.first[kind];
          instances_.insert(instances_.end(), begin, begin + cell.count[kind]);
        }
        layout.ranges[level][kind] = {first, instances_.size() - first};
      }
  }

  std::vector<Pick> picks_;
  std::array<Layout, Views> layouts_{};
  uint64_t clock_ = 0;
  std::vector<Instance> instances_;
};

// Sorts instances into cells of the given side: kindOf(instance) says which kind (mesh) each is,
// reachOf(instance) how far it stands out from its position (a tree's height, a building's
// half-diagonal), so each cell's sphere holds all of its instances.
template <size_t Kinds, class Instance, class Position, class KindOf, class ReachOf>
void FillCells(CellGroup<Instance, Kinds>& group, std::vector<Instance> instances, float side,
               Position positionOf, KindOf kindOf, ReachOf reachOf) {
  struct Entry {
    CellKey key;
    uint32_t kind, index;
  };
  std::vector<Entry> entries;
  entries.reserve(instances.size());
  for (uint32_t i = 0; i < instances.size(); ++i) {
    const Vec3 p = positionOf(instances[i]);
    entries.push_back({CellOf(p.x, p.z, side), static_cast<uint32_t>(kindOf(instances[i])), i});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.key.x != b.key.x ? a.key.x < b.key.x : a.key.z != b.key.z ? a.key.z < b.key.z : a.kind < b.kind;
  });
  group.instances.clear();
  group.instances.reserve(instances.size());
  group.cells.clear();
  for (size_t e = 0; e < entries.size();) {
    SceneryCell<Kinds> cell;
    Vec3 lo(1e30f), hi(-1e30f);
    float reach = 0.f;
    const CellKey key = entries[e].key;
    for (; e < entries.size() && entries[e].key == key; ++e) {
      const Instance& inst = instances[entries[e].index];
      const uint32_t kind = entries[e].kind;
      if (cell.count[kind] == 0) cell.first[kind] = static_cast<uint32_t>(group.instances.size());
      ++cell.count[kind];
      group.instances.push_back(inst);
      lo = glm::min(lo, positionOf(inst));
      hi = glm::max(hi, positionOf(inst));
      reach = std::max(reach, reachOf(inst));
    }
    cell.bounds = {(lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f + reach};
    group.cells.push_back(cell);
  }
}

}  // namespace engine::render_backend

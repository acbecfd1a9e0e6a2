/*
 * Places things in square ground cells and measures a cell's distance, which LevelAt turns into a
 * level of detail.
 */
#include "engine/render/backend/SceneryCells.h"

#include <cmath>

namespace engine::render_backend {

float DistanceToCell(const Vec3& eye, const CellBounds& cell) {
  return std::max(glm::length(cell.center - eye) - cell.radius, 0.f);
}

int LevelAt(float distance, std::span<const float> limits) {
  int level = 0;
  while (level < static_cast<int>(limits.size()) && distance >= limits[static_cast<size_t>(level)]) ++level;
  return level;
}

// floor, not a cast: with side 10, x = -3 falls in cell -1.
CellKey CellOf(float x, float z, float side) {
  return {static_cast<int>(std::floor(x / side)), static_cast<int>(std::floor(z / side))};
}

}  // namespace engine::render_backend

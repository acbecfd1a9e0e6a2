#pragma once
// The ground of a world drawn as one seamless surface: flat land at height 0 (where the ground
// tiles' colliders lie), hills raised over the footprints of their colliders, lakes, and the
// sea beyond the land's edge. The window shades it by height and slope (grass, fields, rock,
// sand, water). It has no collider of its own: the ground tiles and the hills' colliders stay
// the solid parts, and the surface is made to cover them.
//
// In content: {"type": "Landscape", "fields": {...}}, every field optional:
//   "center", "size"  [x, z]: the land's middle and extent; beyond it the shore falls into the sea
//   "shore"           how far past the land's edge the ground reaches the sea bed
//   "cellSize"        spacing of the surface's grid
//   "hills"           [[x, z, height], ...]: each raised to its height over a square of
//                     2 * hillHalfWidth, falling to the plain over hillSkirt around it
//   "lakes"           [[x, z, radius], ...]
//   "clearings"       [[x, z, radius], ...]: mown grass, no crops (airfields)
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace engine {

class TypeRegistry;

class Landscape : public Component {
 public:
  Vec2 center{0.f, 0.f};
  Vec2 size{4000.f, 4000.f};
  float shore = 500.f;
  float cellSize = 40.f;
  std::vector<Vec3> hills;
  float hillHalfWidth = 130.f;
  float hillSkirt = 260.f;
  std::vector<Vec3> lakes;
  std::vector<Vec3> clearings;

  // The surface's height at a world point; below 0 under water.
  float HeightAt(float x, float z) const;
  // How deep the water is at a point, in metres; negative on land (how far it is from the
  // water's edge, scaled the same way), so the shoreline lies where it crosses 0.
  float WaterDepthAt(float x, float z) const;
  // 0..1: how much a point is beach (along lakes and the sea) and how much mown clearing.
  float SandAt(float x, float z) const;
  float ClearingAt(float x, float z) const;
  // All of the above at one point, for drawing: the coast's noise is worked out once.
  struct Sample {
    float height = 0.f, waterDepth = 0.f, sand = 0.f, clearing = 0.f;
  };
  Sample SampleAt(float x, float z) const;
  // The square the surface's grid covers: the land and its shore.
  Vec2 gridMin() const;
  Vec2 gridMax() const;

  static void Register(TypeRegistry& types);

 private:
  float CoastDistance(float x, float z) const;  // past the land's edge (negative inside)
  float HeightFrom(float x, float z, float coast) const;
  float WaterDepthFrom(float x, float z, float coast) const;
  float SandFrom(float x, float z, float coast) const;
};

}  // namespace engine

/*
 * Computes the terrain analytically at a world x, z: ground height, water depth, sand and
 * clearings, from a rectangle of land with lakes and hills laid on it. A signed distance to the
 * noisy coast drives the first three, and smooth ramps blend each feature into its surroundings.
 * Nothing is cached, so a query depends only on the fields and the point.
 */
#include "engine/render/Landscape.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Noise.h"
#include "engine/runtime/TypeRegistry.h"

namespace engine {
namespace {

constexpr float kSeaBed = -14.f;
constexpr float kLakeBed = -4.f;
constexpr float kCoastWiggle = 260.f;  // how far the coastline wanders either way of the edge
constexpr float kBeach = 90.f;         // width of sand along the sea
constexpr float kSeaSlope = 0.04f;     // metres of depth per metre out to sea
constexpr float kLakeSlope = 0.06f;    // and into a lake
constexpr float kDepthReach = 12.f;    // depths are told apart up to this
constexpr float kHillDome = 0.22f;     // how much a hill's middle rises above its footprint

// edge0 may exceed edge1, which turns the ramp round: Smooth(50, 40, x) is 0 from 50 up and 1 from
// 40 down. The edges must differ, since their difference is the divisor.
float Smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

// Features are packed in a Vec3 whose y is the world z; its z holds a radius or a hill's height.
float Distance2(float x, float z, const Vec3& c) {
  return std::hypot(x - c.x, z - c.y);
}

// A lake's edge wanders by a sixth of its radius, so none is a circle.
float LakeEdge(float x, float z, const Vec3& lake) {
  const float wiggle = noise::Value(x / 90.f, z / 90.f, 11u) - 0.5f;
  return lake.z * (1.f + wiggle * 0.35f);
}

}  // namespace

float Landscape::CoastDistance(float x, float z) const {
  const float qx = std::abs(x - center.x) - size.x * 0.5f, qz = std::abs(z - center.y) - size.y * 0.5f;
  // Signed distance to the rectangle, negative inside: 100 past one side gives 100, 100 within the
  // nearest side gives -100.
  const float outside = std::hypot(std::max(qx, 0.f), std::max(qz, 0.f)) + std::min(std::max(qx, qz), 0.f);
  return outside + (noise::Fractal(x / 700.f, z / 700.f, 3, 5u) - 0.5f) * 2.f * kCoastWiggle;
}

float Landscape::HeightAt(float x, float z) const {
  return HeightFrom(x, z, CoastDistance(x, z));
}

float Landscape::WaterDepthAt(float x, float z) const {
  return WaterDepthFrom(x, z, CoastDistance(x, z));
}

float Landscape::SandAt(float x, float z) const {
  return SandFrom(x, z, CoastDistance(x, z));
}

Landscape::Sample Landscape::SampleAt(float x, float z) const {
  // The coast's fractal noise is evaluated once and shared by three of the results.
  const float coast = CoastDistance(x, z);
  return {HeightFrom(x, z, coast), WaterDepthFrom(x, z, coast), SandFrom(x, z, coast), ClearingAt(x, z)};
}

float Landscape::HeightFrom(float x, float z, float coast) const {
  float h = kSeaBed * Smooth(0.f, shore, coast);
  for (const Vec3& lake : lakes) {
    const float d = Distance2(x, z, lake), edge = LakeEdge(x, z, lake);
    // The bed drops from -0.05 at the edge to -4.05 at 0.6 of the way out from the centre; min
    // keeps deeper sea.
    if (d < edge) h = std::min(h, kLakeBed * Smooth(edge, edge * 0.6f, d) - 0.05f);
  }
  // Hills come after water and take the max, so a hill standing in a lake or the sea rises out of
  // it.
  for (const Vec3& hill : hills) {
    const float qx = std::abs(x - hill.x) - hillHalfWidth, qz = std::abs(z - hill.y) - hillHalfWidth;
    const float outside = std::hypot(std::max(qx, 0.f), std::max(qz, 0.f));
    if (outside >= hillSkirt) continue;
    const float r = std::min(std::hypot(x - hill.x, z - hill.y) / (hillHalfWidth * 1.5f), 1.f);
    // Never below the hill's height over its footprint, so the collider stays inside it.
    const float ridges = noise::Fractal(x / 60.f, z / 60.f, 3, 7u);
    // A hill of height 100 reaches 122 at its middle before ridges; halfway across the skirt, half
    // of top remains.
    const float top = hill.z * (1.f + kHillDome * (1.f - r * r) + 0.06f * ridges);
    h = std::max(h, top * (1.f - Smooth(0.f, hillSkirt, outside)));
  }
  return h;
}

float Landscape::WaterDepthFrom(float x, float z, float coast) const {
  // Positive in water, negative on land: 100 out to sea gives 4, and 300 or more gives the full
  // 12.
  float depth = std::max(coast * kSeaSlope, -kDepthReach);
  for (const Vec3& lake : lakes) {
    const float d = Distance2(x, z, lake);
    if (d < lake.z * 2.f) depth = std::max(depth, (LakeEdge(x, z, lake) - d) * kLakeSlope);
  }
  return std::min(depth, kDepthReach);
}

float Landscape::SandFrom(float x, float z, float coast) const {
  float sand = Smooth(-kBeach, 0.f, coast);
  for (const Vec3& lake : lakes) {
    const float d = Distance2(x, z, lake), edge = LakeEdge(x, z, lake);
    // Full sand inside the lake's edge, fading out 30 beyond it.
    sand = std::max(sand, Smooth(edge + 30.f, edge, d));
  }
  return sand;
}

float Landscape::ClearingAt(float x, float z) const {
  float c = 0.f;
  for (const Vec3& clearing : clearings)
    c = std::max(c, Smooth(clearing.z, clearing.z * 0.8f, Distance2(x, z, clearing)));
  return c;
}

Vec2 Landscape::gridMin() const {
  // The margin lets the bed reach kSeaBed within the grid even where the coast wanders out by all
  // of kCoastWiggle.
  return center - size * 0.5f - Vec2(shore + kCoastWiggle);
}

Vec2 Landscape::gridMax() const {
  return center + size * 0.5f + Vec2(shore + kCoastWiggle);
}

void Landscape::Register(TypeRegistry& types) {
  types.Component<Landscape>("Landscape")
      .Field("center", &Landscape::center)
      .Field("size", &Landscape::size)
      .Field("shore", &Landscape::shore)
      .Field("cellSize", &Landscape::cellSize)
      .Field("hills", &Landscape::hills)
      .Field("hillHalfWidth", &Landscape::hillHalfWidth)
      .Field("hillSkirt", &Landscape::hillSkirt)
      .Field("lakes", &Landscape::lakes)
      .Field("clearings", &Landscape::clearings);
}

}  // namespace engine

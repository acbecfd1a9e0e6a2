#include "engine/render/backend/ShapeDetail.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::render_backend {
namespace {

// The deepest a regular polygon's edges come inside its circle, as a part of the radius.
float EdgeDip(int segments) {
  return 1.f - std::cos(std::numbers::pi_v<float> / static_cast<float>(segments));
}

bool Round(Mesh mesh) {
  return mesh == Mesh::Sphere || mesh == Mesh::Cylinder || mesh == Mesh::Cone;
}

}  // namespace

int DetailLevels(Mesh mesh) {
  return Round(mesh) ? kDetailLevels : 1;
}

int RoundDetail(float radiusPixels) {
  const float finest = EdgeDip(kRoundSegments.back());
  for (int level = 0; level + 1 < kDetailLevels; ++level)
    if (radiusPixels * (EdgeDip(kRoundSegments[static_cast<size_t>(level)]) - finest) <= kOutlinePixels)
      return level;
  return kDetailLevels - 1;
}

int DetailLevel(Mesh mesh, const Shape& shape, const Vec3& eye, float pixelAtUnit, bool orthographic) {
  if (!Round(mesh)) return 0;
  // The unit mesh's round section has radius 0.5 across x and z (a sphere's across y too).
  const Mat4& m = shape.model;
  float across = std::max(glm::length(Vec3(m[0])), glm::length(Vec3(m[2])));
  if (mesh == Mesh::Sphere) across = std::max(across, glm::length(Vec3(m[1])));
  const float distance = orthographic ? 1.f : glm::length(shape.center - eye) - shape.radius;
  if (distance <= 0.f || pixelAtUnit <= 0.f) return kDetailLevels - 1;
  return RoundDetail(0.5f * across / (pixelAtUnit * distance));
}

}  // namespace engine::render_backend

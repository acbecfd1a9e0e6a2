/*
 * Picks the coarsest mesh a shape can be drawn with and builds the meshes to pick from.
 * DetailLevel works out a pixel's size at the shape, then judges a box by its thinnest side and a
 * round shape, through RoundDetail, by how far its outline falls inside the finest one. A box at
 * the slab level has to be drawn with the matrix from DetailFrame.
 */
#include "engine/render/backend/ShapeDetail.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::render_backend {
namespace {

// The deepest a regular polygon's edges come inside its circle, as a part of the radius.
float EdgeDip(int segments) {
  // 8 segments dip by 1 - cos(pi / 8), about 0.076 of the radius; 12 by about 0.034.
  return 1.f - std::cos(std::numbers::pi_v<float> / static_cast<float>(segments));
}

bool Round(Mesh mesh) {
  return mesh == Mesh::Sphere || mesh == Mesh::Cylinder || mesh == Mesh::Cone;
}

// The axis along which the shape's frame is shortest.
int ThinnestAxis(const Mat4& m) {
  int thin = 0;
  for (int axis = 1; axis < 3; ++axis)
    if (glm::length(Vec3(m[axis])) < glm::length(Vec3(m[thin]))) thin = axis;
  return thin;
}

constexpr int kSlab = 0, kWholeBox = 1;

}  // namespace

int DetailLevels(Mesh mesh) {
  return Round(mesh) ? kDetailLevels : mesh == Mesh::Box ? 2 : 1;
}

MeshData MakeDetailMesh(Mesh mesh, int level) {
  static constexpr MeshRenderer::Primitive kOf[kMeshCount] = {
      MeshRenderer::Primitive::Box, MeshRenderer::Primitive::Cylinder, MeshRenderer::Primitive::Cone,
      MeshRenderer::Primitive::Sphere, MeshRenderer::Primitive::Plane};
  if (mesh == Mesh::Box && level == kSlab) return MakeSlab();
  return MakePrimitive(kOf[static_cast<int>(mesh)],
                       kRoundSegments[static_cast<size_t>(Round(mesh) ? level : 0)]);
}

Mat4 DetailFrame(Mesh mesh, int level, const Mat4& model) {
  if (mesh != Mesh::Box || level != kSlab) return model;
  const int thin = ThinnestAxis(model);
  Mat4 turned = model;
  // Thin axis 0 gives the columns 2, 0, 1; thin axis 1 leaves them as they were. The translation
  // column stays put.
  turned[0] = model[(thin + 2) % 3];
  turned[1] = model[thin];
  turned[2] = model[(thin + 1) % 3];
  return turned;
}

int RoundDetail(float radiusPixels) {
  const float finest = EdgeDip(kRoundSegments.back());
  for (int level = 0; level + 1 < kDetailLevels; ++level)
    if (radiusPixels * (EdgeDip(kRoundSegments[static_cast<size_t>(level)]) - finest) <= kOutlinePixels)
      return level;
  return kDetailLevels - 1;
}

int DetailLevel(Mesh mesh, const Shape& shape, const Vec3& eye, float pixelAtUnit, bool orthographic) {
  if (DetailLevels(mesh) == 1) return 0;
  const float distance = orthographic ? 1.f : glm::length(shape.center - eye) - shape.radius;
  // With the eye inside the bounding sphere there is no usable distance, so the finest level is
  // taken.
  if (distance <= 0.f || pixelAtUnit <= 0.f) return DetailLevels(mesh) - 1;
  const float pixel = pixelAtUnit * distance;
  const Mat4& m = shape.model;
  if (mesh == Mesh::Box) {
    const float thickness = glm::length(Vec3(m[ThinnestAxis(m)]));
    return thickness <= kOutlinePixels * pixel ? kSlab : kWholeBox;
  }
  // The unit mesh's round section has radius 0.5 across x and z (a sphere's across y too).
  float across = std::max(glm::length(Vec3(m[0])), glm::length(Vec3(m[2])));
  if (mesh == Mesh::Sphere) across = std::max(across, glm::length(Vec3(m[1])));
  return RoundDetail(0.5f * across / pixel);
}

}  // namespace engine::render_backend

// The unit meshes: each fills -0.5..0.5, faces outwards and has unit normals.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/render/backend/Primitives.h"

namespace window_tests {
namespace {

using engine::MeshRenderer;
using engine::Vec3;
using engine::render_backend::MakePrimitive;

// Checks the geometry that MakePrimitive builds for the box, cylinder, cone, sphere and plane. The
// shape is the test parameter, and each parameterised test builds its own mesh from it, so the
// tests share no state and need no order. Bounds, winding and normals are tested apart, which
// tells a wrongly sized mesh from one turned inside out; a plain test at the end covers the two
// faces of the plane.
class EveryPrimitive : public testing::TestWithParam<MeshRenderer::Primitive> {};

TEST_P(EveryPrimitive, FillsTheUnitCube) {
  const auto mesh = MakePrimitive(GetParam());
  ASSERT_FALSE(mesh.vertices.empty());
  // The bounds start inverted, so the first vertex replaces both of them.
  Vec3 lo(1e9f), hi(-1e9f);
  for (const auto& v : mesh.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  for (int axis = 0; axis < 3; ++axis) {
    if (GetParam() == MeshRenderer::Primitive::Plane && axis == 1) continue;  // flat
    EXPECT_NEAR(lo[axis], -0.5f, 1e-5f) << "axis " << axis;
    EXPECT_NEAR(hi[axis], 0.5f, 1e-5f) << "axis " << axis;
  }
}

TEST_P(EveryPrimitive, TrianglesFaceTheWayTheirNormalsPoint) {
  // Counter-clockwise on screen from outside is, in the engine's left-handed frame, a
  // cross product pointing against the outward normal.
  const auto mesh = MakePrimitive(GetParam());
  ASSERT_EQ(mesh.indices.size() % 3, 0u);
  int checked = 0;
  for (size_t i = 0; i < mesh.indices.size(); i += 3) {
    const auto& a = mesh.vertices[mesh.indices[i]];
    const auto& b = mesh.vertices[mesh.indices[i + 1]];
    const auto& c = mesh.vertices[mesh.indices[i + 2]];
    const Vec3 cross = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::length(cross) < 1e-7f) continue;  // the poles' slivers
    // The sum of the corner normals is left unnormalised because just the sign of the dot product
    // matters.
    EXPECT_LT(glm::dot(cross, a.normal + b.normal + c.normal), 0.f) << "triangle " << i / 3;
    ++checked;
  }
  // Guards against a mesh whose triangles were all skipped as slivers, which would otherwise pass
  // with nothing checked.
  EXPECT_GT(checked, 0);
}

TEST_P(EveryPrimitive, NormalsAreUnitAndPointOutOfTheShape) {
  const auto mesh = MakePrimitive(GetParam());
  for (const auto& v : mesh.vertices) {
    EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
    // These shapes are convex around the origin, so an outward normal never leans back towards it.
    // A vertex at the origin gives no direction to compare with.
    if (GetParam() != MeshRenderer::Primitive::Plane && glm::length(v.position) > 1e-3f) {
      EXPECT_GE(glm::dot(v.normal, v.position), -1e-4f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, EveryPrimitive,
                         testing::Values(MeshRenderer::Primitive::Box, MeshRenderer::Primitive::Cylinder,
                                         MeshRenderer::Primitive::Cone, MeshRenderer::Primitive::Sphere,
                                         MeshRenderer::Primitive::Plane),
                         [](const auto& info) {
                           // The name becomes the test's suffix, where gtest accepts just letters,
                           // digits and underscores, without duplicates.
                           return std::string(MeshRenderer::PrimitiveName(info.param));
                         });

TEST(Primitives, APlaneShowsAFaceUpAndAFaceDown) {
  const auto mesh = MakePrimitive(MeshRenderer::Primitive::Plane);
  bool up = false, down = false;
  for (const auto& v : mesh.vertices) {
    // The flags gather over all vertices, since one vertex can face just one way.
    up = up || v.normal.y > 0.99f;
    down = down || v.normal.y < -0.99f;
  }
  EXPECT_TRUE(up);
  EXPECT_TRUE(down);
}

}  // namespace
}  // namespace window_tests

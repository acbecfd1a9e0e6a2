// The level of detail a round shape is drawn at: the coarsest whose outline stays within half a
// pixel of the finest mesh's, judged by the shape's round section on screen at its near side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>
#include <vector>

#include "engine/render/backend/Primitives.h"
#include "engine/render/backend/ShapeDetail.h"

namespace window_tests {
namespace {

using engine::MeshRenderer;
using engine::Vec3;
using namespace engine::render_backend;

// How far inside the mesh's circle (radius 0.5) its outline comes at the worst, as a part of the
// radius: the nearest midpoint of an edge between neighbouring corners of the sphere's equator
// and of one of its meridians.
float OutlineDip(int segments) {
  const MeshData mesh = MakePrimitive(MeshRenderer::Primitive::Sphere, segments);
  float nearest = 1.f;
  for (const bool meridian : {false, true}) {
    std::vector<Vec3> corners;
    for (const auto& v : mesh.vertices) {
      const float off = meridian ? v.position.z : v.position.y;
      if (std::abs(off) < 1e-5f && (!meridian || v.position.x >= -1e-5f)) corners.push_back(v.position);
    }
    const auto angle = [meridian](const Vec3& p) { return std::atan2(meridian ? p.y : p.z, p.x); };
    std::sort(corners.begin(), corners.end(),
              [&](const Vec3& a, const Vec3& b) { return angle(a) < angle(b); });
    corners.erase(std::unique(corners.begin(), corners.end(),
                              [](const Vec3& a, const Vec3& b) { return glm::length(a - b) < 1e-5f; }),
                  corners.end());
    EXPECT_GE(corners.size(), static_cast<size_t>(meridian ? segments / 2 + 1 : segments)) << segments;
    for (size_t i = 0; i + 1 < corners.size(); ++i)
      nearest = std::min(nearest, glm::length(corners[i] + corners[i + 1]));  // twice the midpoint
  }
  return 1.f - nearest;
}

TEST(ShapeDetail, EachLevelKeepsTheOutlineWithinHalfAPixelAndNoCoarserOneWould) {
  const float finest = OutlineDip(kRoundSegments.back());
  for (float radius = 0.25f; radius < 400.f; radius *= 1.07f) {
    const int level = RoundDetail(radius);
    ASSERT_GE(level, 0);
    ASSERT_LT(level, kDetailLevels);
    const auto gap = [&](int l) {
      return radius * (OutlineDip(kRoundSegments[static_cast<size_t>(l)]) - finest);
    };
    EXPECT_LE(gap(level), kOutlinePixels + 1e-3f) << "radius " << radius << " px at level " << level;
    if (level > 0) {
      EXPECT_GT(gap(level - 1), kOutlinePixels) << "radius " << radius << " px could be coarser";
    }
  }
}

TEST(ShapeDetail, SizesOnScreenPickTheMesh) {
  // A 1080-pixel-high view with a 60 degree field of view: a pixel one metre away.
  const float pixelAtUnit = 2.f * std::tan(std::numbers::pi_v<float> / 6.f) / 1080.f;
  const Vec3 eye{0.f, 0.f, 0.f};
  // What is drawn: a round mesh of so many segments, a box's slab or the whole box, or the
  // only mesh of the kind.
  enum Drawn { Round8 = 8, Round12 = 12, Round24 = 24, Slab, WholeBox, Only };
  struct Case {
    const char* what;
    Mesh mesh;
    Vec3 size;
    float distance;
    float mapPixel;  // the world size of a pixel of an orthographic view; 0: the perspective
    Drawn drawn;
  };
  const Case cases[] = {
      {"a lamp 4 px across", Mesh::Sphere, Vec3(0.5f), 0.5f / (4.f * pixelAtUnit), 0.f, Round8},
      {"a lamp 14 px across", Mesh::Sphere, Vec3(0.5f), 0.5f / (14.f * pixelAtUnit), 0.f, Round8},
      {"a ball 30 px across", Mesh::Sphere, Vec3(0.5f), 0.5f / (30.f * pixelAtUnit), 0.f, Round12},
      {"a ball 300 px across", Mesh::Sphere, Vec3(0.5f), 0.5f / (300.f * pixelAtUnit), 0.f, Round24},
      {"a capsule's flat end, judged by its width", Mesh::Sphere, {8.f, 0.5f, 8.f}, 50.f, 0.f, Round24},
      {"a mast far off, judged by its thickness", Mesh::Cylinder, {0.4f, 30.f, 0.4f}, 300.f, 0.f, Round8},
      {"a mast close by", Mesh::Cylinder, {0.4f, 30.f, 0.4f}, 20.f, 0.f, Round24},
      {"a round patch, wide though thin", Mesh::Cylinder, {40.f, 0.2f, 40.f}, 300.f, 0.f, Round24},
      {"a cone's tip far off", Mesh::Cone, {1.f, 2.f, 1.f}, 500.f, 0.f, Round8},
      {"the eye inside the shape", Mesh::Sphere, Vec3(10.f), 2.f, 0.f, Round24},
      {"a map's small dot", Mesh::Sphere, Vec3(1.f), 50.f, 0.1f, Round8},
      {"a map's big disc", Mesh::Cylinder, {20.f, 1.f, 20.f}, 50.f, 0.1f, Round24},
      {"a runway stripe far off, its side under half a pixel",
       Mesh::Box,
       {3.f, 0.1f, 30.f},
       400.f,
       0.f,
       Slab},
      {"the stripe close by", Mesh::Box, {3.f, 0.1f, 30.f}, 100.f, 0.f, WholeBox},
      {"a thin wall far off, thin across x", Mesh::Box, {0.1f, 5.f, 20.f}, 400.f, 0.f, Slab},
      {"a hangar far off", Mesh::Box, {30.f, 10.f, 40.f}, 2000.f, 0.f, WholeBox},
      {"a plane", Mesh::Plane, {100.f, 1.f, 100.f}, 50.f, 0.f, Only},
  };
  for (const Case& c : cases) {
    Shape s;
    s.center = {0.f, 0.f, c.distance};
    s.model = glm::scale(glm::translate(engine::Mat4(1.f), s.center), c.size);
    s.radius = 0.5f * (c.size.x + c.size.y + c.size.z);
    const int level =
        DetailLevel(c.mesh, s, eye, c.mapPixel > 0.f ? c.mapPixel : pixelAtUnit, c.mapPixel > 0.f);
    ASSERT_GE(level, 0) << c.what;
    ASSERT_LT(level, DetailLevels(c.mesh)) << c.what;
    const size_t vertices = MakeDetailMesh(c.mesh, level).vertices.size();
    switch (c.drawn) {
      case Slab:
        EXPECT_EQ(vertices, 8u) << c.what;
        break;
      case WholeBox:
        EXPECT_EQ(vertices, 24u) << c.what;
        break;
      case Only:
        EXPECT_EQ(DetailLevels(c.mesh), 1) << c.what;
        break;
      default:
        EXPECT_EQ(kRoundSegments[static_cast<size_t>(level)], static_cast<int>(c.drawn)) << c.what;
    }
  }
}

TEST(ShapeDetail, ASlabShowsTheBoxsBroadFacesFacingOutWhicheverWayTheBoxIsThin) {
  const MeshData slab = MakeDetailMesh(Mesh::Box, 0);
  for (const Vec3 size : {Vec3{0.1f, 4.f, 6.f}, Vec3{4.f, 0.1f, 6.f}, Vec3{4.f, 6.f, 0.1f}}) {
    const engine::Mat4 model = glm::scale(glm::translate(engine::Mat4(1.f), {5.f, 1.f, -3.f}), size);
    const engine::Mat4 frame = DetailFrame(Mesh::Box, 0, model);
    const glm::mat3 toWorldNormal = glm::transpose(glm::inverse(glm::mat3(model)));
    const glm::mat3 slabNormal = glm::transpose(glm::inverse(glm::mat3(frame)));
    EXPECT_GT(glm::determinant(glm::mat3(frame)), 0.f) << "the faces' winding turned";
    int thin = 0;
    for (int axis = 1; axis < 3; ++axis)
      if (size[axis] < size[thin]) thin = axis;
    for (const auto& v : slab.vertices) {
      // In the box's own frame every corner is a corner of the box, on one of its broad faces,
      // and the normal points straight out of that face.
      const Vec3 local = Vec3(glm::inverse(model) * frame * glm::vec4(v.position, 1.f));
      for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(std::abs(local[axis]), 0.5f, 1e-5f);
      Vec3 out(0.f);
      out[thin] = local[thin] > 0.f ? 1.f : -1.f;
      const Vec3 normal = glm::normalize(slabNormal * v.normal);
      EXPECT_GT(glm::dot(normal, glm::normalize(toWorldNormal * out)), 0.999f)
          << "size " << size.x << " " << size.y << " " << size.z;
    }
  }
}

TEST(ShapeDetail, CoarserMeshesHaveFewerVerticesAndTheSameShape) {
  for (const auto kind :
       {MeshRenderer::Primitive::Sphere, MeshRenderer::Primitive::Cylinder, MeshRenderer::Primitive::Cone}) {
    size_t previous = 0;
    for (const int segments : kRoundSegments) {
      const MeshData mesh = MakePrimitive(kind, segments);
      EXPECT_GT(mesh.vertices.size(), previous) << MeshRenderer::PrimitiveName(kind) << " " << segments;
      previous = mesh.vertices.size();
      Vec3 lo(1e9f), hi(-1e9f);
      for (const auto& v : mesh.vertices) lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
      EXPECT_NEAR(hi.x - lo.x, 1.f, 1e-5f) << MeshRenderer::PrimitiveName(kind) << " " << segments;
      EXPECT_NEAR(hi.y - lo.y, 1.f, 1e-5f) << MeshRenderer::PrimitiveName(kind) << " " << segments;
    }
  }
}

}  // namespace
}  // namespace window_tests

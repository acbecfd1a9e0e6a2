/*
 * Builds the primitive shapes' vertices and indices in memory, without touching the GPU. Each
 * shape's function adds corners to a Builder and joins them, and MakePrimitive or MakeSlab picks
 * the function. The Builder settles the winding from the normals, so shapes need only give right
 * normals and name a quad's corners in order round its edge. Corners are shared within a flat face
 * and repeated where two faces meet at a hard edge.
 */
#include "engine/render/backend/Primitives.h"

#include <cmath>
#include <numbers>

namespace engine::render_backend {
namespace {

class Builder {
 public:
  // Indices are 16 bits, so a mesh may hold at most 65536 vertices; the finest sphere has 325. The
  // normal may have any length but zero.
  uint16_t Vertex(const Vec3& p, const Vec3& n) {
    mesh_.vertices.push_back({p, glm::normalize(n)});
    return static_cast<uint16_t>(mesh_.vertices.size() - 1);
  }
  // One triangle, turned to face the way its vertices' normals point.
  void Triangle(uint16_t a, uint16_t b, uint16_t c) {
    const auto& v = mesh_.vertices;
    const Vec3 n = v[a].normal + v[b].normal + v[c].normal;
    const Vec3 cross = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    // With normals up, a (0, 0, 0), b (1, 0, 0) and c (0, 0, 1) give a cross product of (0, -1,
    // 0), which points inwards and is kept; the other order would be swapped.
    if (glm::dot(cross, n) > 0.f) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  }
  // Cut along a to c, so the corners must run round the edge; crossed corners would give
  // overlapping triangles.
  void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // Moves the mesh out, so a Builder is used for one shape and then dropped.
  MeshData Take() { return std::move(mesh_); }

 private:
  MeshData mesh_;
};

// Step i of a circle about y, from +x towards +z: step 6 of 24 is a quarter turn and lies on +z.
// Step segments comes back to the start only up to rounding.
Vec3 Around(int i, int segments, float radius, float y) {
  const float a = 2.f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
  return {std::cos(a) * radius, y, std::sin(a) * radius};
}

// The faces across every axis, or a slab's only across y.
MeshData Box(bool sides) {
  Builder b;
  for (int axis = sides ? 0 : 1; axis < (sides ? 3 : 2); ++axis)
    for (float side : {-1.f, 1.f}) {
      Vec3 n(0.f);
      n[axis] = side;
      // The two axes across the face, taken in turn: for axis 1 they are 2 and 0.
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      uint16_t corner[4];
      // Goes round the face as (-, -), (+, -), (+, +), (-, +) in u and v, the order Quad needs.
      // Each face has its own four corners to keep its normal flat, 24 for a whole box.
      for (int k = 0; k < 4; ++k) {
        Vec3 p = n * 0.5f;
        p[u] = (k == 0 || k == 3) ? -0.5f : 0.5f;
        p[v] = (k < 2) ? -0.5f : 0.5f;
        corner[k] = b.Vertex(p, n);
      }
      b.Quad(corner[0], corner[1], corner[2], corner[3]);
    }
  return b.Take();
}

// A flat disc at height y facing the way of normalY.
void Cap(Builder& b, int segments, float y, float normalY) {
  const Vec3 n{0.f, normalY, 0.f};
  const uint16_t centre = b.Vertex({0.f, y, 0.f}, n);
  const uint16_t first = b.Vertex(Around(0, segments, 0.5f, y), n);
  uint16_t previous = first;
  for (int i = 1; i <= segments; ++i) {
    // The last step returns to the first vertex itself, so the rim closes without a crack: 24
    // segments take 25 vertices with the centre.
    const uint16_t next = i == segments ? first : b.Vertex(Around(i, segments, 0.5f, y), n);
    b.Triangle(centre, previous, next);
    previous = next;
  }
}

MeshData Cylinder(int segments) {
  Builder b;
  const auto around = [segments](int i, float radius, float y) { return Around(i, segments, radius, y); };
  for (int i = 0; i < segments; ++i) {
    // On a circle of radius 1 at height 0 the point is its own normal. Neighbouring segments get
    // equal normals at their shared edge, so the side looks round, while the caps add vertices of
    // their own for a sharp rim.
    const Vec3 n0 = around(i, 1.f, 0.f), n1 = around(i + 1, 1.f, 0.f);
    const uint16_t a = b.Vertex(around(i, 0.5f, -0.5f), n0), c = b.Vertex(around(i + 1, 0.5f, -0.5f), n1);
    const uint16_t d = b.Vertex(around(i + 1, 0.5f, 0.5f), n1), e = b.Vertex(around(i, 0.5f, 0.5f), n0);
    b.Quad(a, c, d, e);
  }
  Cap(b, segments, 0.5f, 1.f);
  Cap(b, segments, -0.5f, -1.f);
  return b.Take();
}

MeshData Cone(int segments) {
  Builder b;
  // The side leans in by radius over height (0.5 over 1): its normal leans up by as much.
  auto sideNormal = [segments](float i) {
    const float a = 2.f * std::numbers::pi_v<float> * i / static_cast<float>(segments);
    return Vec3{std::cos(a), 0.5f, std::sin(a)};
  };
  for (int i = 0; i < segments; ++i) {
    const uint16_t a = b.Vertex(Around(i, segments, 0.5f, -0.5f), sideNormal(static_cast<float>(i)));
    const uint16_t c = b.Vertex(Around(i + 1, segments, 0.5f, -0.5f), sideNormal(static_cast<float>(i + 1)));
    // The tip has no single normal, so each segment gets its own, facing halfway between its two
    // edges.
    const uint16_t tip = b.Vertex({0.f, 0.5f, 0.f}, sideNormal(static_cast<float>(i) + 0.5f));
    b.Triangle(a, c, tip);
  }
  Cap(b, segments, -0.5f, -1.f);
  return b.Take();
}

// Rings pole to pole, half as many as the segments round, so its outline has as many corners
// seen from any side.
MeshData Sphere(int segments) {
  Builder b;
  const int rings = segments / 2;
  std::vector<uint16_t> previousRing;
  for (int r = 0; r <= rings; ++r) {
    const float polar = std::numbers::pi_v<float> * static_cast<float>(r) / static_cast<float>(rings);
    const float y = -std::cos(polar) * 0.5f, radius = std::sin(polar) * 0.5f;
    std::vector<uint16_t> ring;
    // One vertex more than there are segments, so k + 1 below needs no wrapping; the remainder
    // puts the last exactly on the first. At 24 segments that is 13 rows of 25.
    for (int i = 0; i <= segments; ++i) {
      const Vec3 p = Around(i % segments, segments, radius, y);
      ring.push_back(b.Vertex(p, r == 0 ? Vec3{0, -1, 0} : r == rings ? Vec3{0, 1, 0} : p));
    }
    if (!previousRing.empty())
      for (int i = 0; i < segments; ++i) {
        const auto k = static_cast<size_t>(i);
        // At a pole the whole row lies in one point, so a quad there would have a triangle with no
        // area; one triangle a segment is enough.
        if (r == 1)
          b.Triangle(previousRing[k], ring[k + 1], ring[k]);
        else if (r == rings)
          b.Triangle(previousRing[k], previousRing[k + 1], ring[k]);
        else
          b.Quad(previousRing[k], previousRing[k + 1], ring[k + 1], ring[k]);
      }
    previousRing = std::move(ring);
  }
  return b.Take();
}

MeshData Plane() {
  Builder b;
  // Each side has its own four vertices, because the normals are opposite.
  for (float side : {1.f, -1.f}) {  // both faces, so it reads from above and below
    const Vec3 n{0.f, side, 0.f};
    const uint16_t a = b.Vertex({-0.5f, 0.f, -0.5f}, n), c = b.Vertex({0.5f, 0.f, -0.5f}, n);
    const uint16_t d = b.Vertex({0.5f, 0.f, 0.5f}, n), e = b.Vertex({-0.5f, 0.f, 0.5f}, n);
    b.Quad(a, c, d, e);
  }
  return b.Take();
}

}  // namespace

MeshData MakePrimitive(MeshRenderer::Primitive primitive, int segments) {
  switch (primitive) {
    case MeshRenderer::Primitive::Box:
      return Box(true);
    case MeshRenderer::Primitive::Cylinder:
      return Cylinder(segments);
    case MeshRenderer::Primitive::Cone:
      return Cone(segments);
    case MeshRenderer::Primitive::Sphere:
    case MeshRenderer::Primitive::Capsule:
      return Sphere(segments);  // capsules are drawn as parts
    case MeshRenderer::Primitive::Plane:
      return Plane();
  }
  // Reached only by a value outside the enum, which is drawn as a box.
  return Box(true);
}

// Its faces are the box's own, so the same model matrix fits both meshes.
MeshData MakeSlab() {
  return Box(false);
}

}  // namespace engine::render_backend

#pragma once
// The unit meshes of the primitive shapes, each filling -0.5..0.5 on every axis: the
// MeshRenderer's size and the object's transform stretch and place them. Triangles face
// outwards, counter-clockwise on screen when seen from outside (in the engine's left-handed
// frame that means cross(b - a, c - a) points into the shape).
#include <cstdint>
#include <vector>

#include "engine/render/MeshRenderer.h"

namespace engine::render_backend {

struct MeshData {
  struct Vertex {
    Vec3 position;
    Vec3 normal;
  };
  std::vector<Vertex> vertices;
  std::vector<uint16_t> indices;
};

// Round shapes have this many segments round (a sphere half as many rings); an even number.
inline constexpr int kFinestSegments = 24;
MeshData MakePrimitive(MeshRenderer::Primitive primitive, int segments = kFinestSegments);
// A box's two faces across y (at -0.5 and 0.5) without its sides: a box too thin to show them.
MeshData MakeSlab();

}  // namespace engine::render_backend

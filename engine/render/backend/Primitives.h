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

MeshData MakePrimitive(MeshRenderer::Primitive primitive);

}  // namespace engine::render_backend

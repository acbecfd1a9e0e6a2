#pragma once
// A primitive's mesh in GL buffers, set up for instanced drawing: positions at attribute 0,
// normals at 1, and the per-instance attributes from the given instance buffer, which the
// caller points at each draw (their layout differs from pass to pass).
#include "engine/render/backend/Gl.h"
#include "engine/render/backend/Primitives.h"

namespace engine::render_backend {

struct MeshBuffers {
  GLuint vao = 0, vertices = 0, indices = 0;
  GLsizei indexCount = 0;
};

// Instance attributes firstInstanceAttribute..lastInstanceAttribute advance once per instance.
// A context must be current; the vertex array is left unbound.
MeshBuffers UploadInstancedMesh(const MeshData& data, GLuint instanceBuffer, GLuint firstInstanceAttribute,
                                GLuint lastInstanceAttribute);
void DeleteMesh(MeshBuffers& mesh);

}  // namespace engine::render_backend

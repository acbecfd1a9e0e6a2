/*
 * Copies a mesh into new static GL buffers and records its layout in a vertex array, so that a
 * pass can later draw many instances by binding that one object. The caller owns the returned
 * handles and gives them back through DeleteMesh; the instance buffer remains the caller's and is
 * not deleted here.
 */
#include "engine/render/backend/MeshUpload.h"

#include <cstddef>

namespace engine::render_backend {

MeshBuffers UploadInstancedMesh(const MeshData& data, GLuint instanceBuffer, GLuint firstInstanceAttribute,
                                GLuint lastInstanceAttribute) {
  MeshBuffers mesh;
  gl::GenVertexArrays(1, &mesh.vao);
  gl::BindVertexArray(mesh.vao);
  gl::GenBuffers(1, &mesh.vertices);
  gl::BindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
  gl::UploadBuffer(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(MeshData::Vertex), data.vertices.data(),
                   GL_STATIC_DRAW);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex),
                          reinterpret_cast<const void*>(offsetof(MeshData::Vertex, position)));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex),
                          reinterpret_cast<const void*>(offsetof(MeshData::Vertex, normal)));
  gl::GenBuffers(1, &mesh.indices);
  // Bound while the vertex array is, so the array keeps it for later indexed draws.
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
  gl::UploadBuffer(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(uint16_t), data.indices.data(),
                   GL_STATIC_DRAW);
  mesh.indexCount = static_cast<GLsizei>(data.indices.size());
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  // Both ends are included: 2 to 5 sets up four attributes.
  for (GLuint a = firstInstanceAttribute; a <= lastInstanceAttribute; ++a) {
    gl::EnableVertexAttribArray(a);
    gl::VertexAttribDivisor(a, 1);
  }
  gl::BindVertexArray(0);
  return mesh;
}

void DeleteMesh(MeshBuffers& mesh) {
  gl::DeleteVertexArrays(1, &mesh.vao);
  gl::DeleteBuffers(1, &mesh.vertices);
  gl::DeleteBuffers(1, &mesh.indices);
  // Zeroed handles make a second call harmless, since GL ignores the name 0 when deleting.
  mesh = MeshBuffers{};
}

}  // namespace engine::render_backend

/*
 * Defines the GL function pointers and fills them by name through SDL, stopping at the first one
 * missing. They start out null, so no gl:: call may run before Load has succeeded. The upload
 * helpers below are built on those same pointers.
 */
#include "engine/render/backend/Gl.h"

#include <SDL.h>

#include <algorithm>

namespace engine::gl {

#define KESTROVA_GL_DEFINE(type, name) type name = nullptr;
KESTROVA_GL_FUNCTIONS(KESTROVA_GL_DEFINE)
#undef KESTROVA_GL_DEFINE

bool Load(std::string& missing) {
#define KESTROVA_GL_LOAD(type, name)                                \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
  if ((name) == nullptr) {                                          \
    missing = "gl" #name;                                           \
    return false;                                                   \
  }
  KESTROVA_GL_FUNCTIONS(KESTROVA_GL_LOAD)
#undef KESTROVA_GL_LOAD
  return true;
}

void UploadBuffer(GLenum target, size_t bytes, const void* data, GLenum usage) {
  // Null data only sizes the storage, giving the pieces written next a place to land.
  BufferData(target, static_cast<GLsizeiptr>(bytes), nullptr, usage);
  UploadBufferPart(target, 0, bytes, data);
}

void UploadBufferPart(GLenum target, size_t offset, size_t bytes, const void* data) {
  const auto* from = static_cast<const char*>(data);
  // For example, 10000 bytes go as 4096, 4096 and 1808; zero bytes make no call.
  for (size_t at = 0; at < bytes; at += kUploadPieceBytes)
    BufferSubData(target, static_cast<GLintptr>(offset + at),
                  static_cast<GLsizeiptr>(std::min(kUploadPieceBytes, bytes - at)), from + at);
}

}  // namespace engine::gl

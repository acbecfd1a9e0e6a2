#include "engine/render/backend/Gl.h"

#include <SDL.h>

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

}  // namespace engine::gl

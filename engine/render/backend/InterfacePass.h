#pragma once
// Draws the interface's Dear ImGui draw lists with the renderer's own GL calls: one vertex and
// one index upload a frame for every list together, then one draw per clip rectangle, and
// the font atlas as a texture of its own. It asks the GL nothing back (no state queries), so
// a driver that runs its work on a thread of its own never has to stop for the interface.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/backend/Gl.h"

struct ImDrawData;
struct ImFontAtlas;

namespace engine::render_backend {

class InterfacePass {
 public:
  explicit InterfacePass(bool gles);
  ~InterfacePass();
  InterfacePass(const InterfacePass&) = delete;
  InterfacePass& operator=(const InterfacePass&) = delete;

  // Draws the lists over the whole framebuffer (its size in pixels is the data's display
  // size). Returns the draw calls made. Leaves blending and the scissor test off.
  int Draw(const ImDrawData& data, ImFontAtlas& fonts);
  // Uploads the font atlas when it has no texture yet (it was rebuilt); before the frame's
  // first draw, so the lists made after it name its texture.
  void PrepareFonts(ImFontAtlas& fonts);

 private:
  GLuint program_ = 0, vao_ = 0, vertices_ = 0, indices_ = 0, fontTexture_ = 0;
  GLint projectionAt_ = -1, textureAt_ = -1;
  std::vector<uint32_t> indexData_;  // every list's indices, moved past the lists before it
};

}  // namespace engine::render_backend

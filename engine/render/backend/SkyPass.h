#pragma once
// The sky behind everything: the day's gradient with the sun, a layer of drifting clouds,
// and below the horizon the open sea at height 0, hazed with distance. Land drawn later
// covers the sea where it stands above it.
#include "engine/render/backend/WorldShading.h"

namespace engine::render_backend {

struct RenderStats;

class SkyPass {
 public:
  explicit SkyPass(bool gles);
  ~SkyPass();
  SkyPass(const SkyPass&) = delete;
  SkyPass& operator=(const SkyPass&) = delete;

  // Fills the viewport (no depth test, no depth written).
  void Draw(const WorldView& view, int& drawCalls);

 private:
  GLuint program_ = 0;
  GLint invViewProjAt_ = -1;
  WorldShadingUniforms world_;
  GLuint vao_ = 0;
};

}  // namespace engine::render_backend

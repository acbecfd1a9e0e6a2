#pragma once
// The Landscape drawn as one mesh over its whole grid (TerrainMesh), so neighbouring ground
// tiles share every edge and no seam can show; far chunks at coarser levels, and nothing past
// the haze's end. Heights, the water's depth, beaches and clearings are worked out once per
// landscape on the CPU; the shader adds grass, crops in fields with hedges, rock on steep
// slopes, sand, water, fine detail that fades before it would shimmer, the sun's soft
// shadows, the clouds' shadows and the haze. The ground casts no shadow of its own (the
// shadow map holds only what stands on it).
#include <cstdint>
#include <vector>

#include "engine/render/backend/TerrainMesh.h"
#include "engine/render/backend/WorldShading.h"

namespace engine {
class Landscape;
}

namespace engine::render_backend {

class TerrainPass {
 public:
  explicit TerrainPass(bool gles);
  ~TerrainPass();
  TerrainPass(const TerrainPass&) = delete;
  TerrainPass& operator=(const TerrainPass&) = delete;

  void Draw(const WorldView& view, const std::vector<const Landscape*>& landscapes, int& drawCalls);

 private:
  struct Selection;
  struct Cached;
  void Upload(const Landscape& land, Cached& into);
  // The chunks in view, each at the level its distance asks for, as one index list; sent
  // again only when the choice changed.
  const Selection& Choose(const WorldView& view, Cached& c);

  GLuint program_ = 0;
  GLint viewProjAt_ = -1;
  WorldShadingUniforms world_;
  std::vector<Cached> cache_;
  uint64_t uses_ = 0;
};

}  // namespace engine::render_backend

#pragma once
// The Landscape drawn as one mesh over its whole grid, so neighbouring ground tiles share
// every edge and no seam can show. Heights, the water's depth, beaches and clearings are
// worked out once per landscape on the CPU; the shader adds grass, crops in fields with
// hedges, rock on steep slopes, sand, water, fine detail that fades before it would
// shimmer, the sun's soft shadows, the clouds' shadows and the haze.
#include <cstdint>
#include <vector>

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

  struct Vertex {
    float position[3];
    float normal[3];
    float surface[3];  // sand, clearing, water depth
  };
  // A square of cells whose triangles lie together in the index list, culled as one.
  struct Chunk {
    uint32_t firstIndex = 0, indexCount = 0;
    Vec3 center{0.f};
    float radius = 0.f;
  };
  // The grid of a landscape: (columns + 1) * (rows + 1) vertices and two triangles a cell,
  // listed chunk by chunk. Chunks share their edge vertices, so culling opens no seam.
  static void BuildMesh(const Landscape& land, std::vector<Vertex>& vertices, std::vector<uint32_t>& indices,
                        std::vector<Chunk>* chunks = nullptr);

 private:
  struct Cached;
  void Upload(const Landscape& land, Cached& into);

  GLuint program_ = 0;
  std::vector<Cached> cache_;
};

}  // namespace engine::render_backend

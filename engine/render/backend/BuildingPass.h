#pragma once
// Every Building drawn with walls of windows (punched, ribbon or glass, some lit), a shop
// floor, a parapet round a flat roof with plant on it, or a gabled roof: two instanced draws
// (blocks, roofs) for a whole city.
#include <vector>

#include "engine/render/backend/MeshUpload.h"
#include "engine/render/backend/WorldShading.h"

namespace engine {
class Building;
}

namespace engine::render_backend {

class BuildingPass {
 public:
  explicit BuildingPass(bool gles);
  ~BuildingPass();
  BuildingPass(const BuildingPass&) = delete;
  BuildingPass& operator=(const BuildingPass&) = delete;

  void Draw(const WorldView& view, const std::vector<const Building*>& buildings, int& drawCalls);

  // What a part is drawn as; the shader draws each kind's surface.
  enum Kind { kFlatRoofed = 0, kGlass = 1, kGable = 2, kPlant = 3, kUnderGable = 4 };
  struct Instance {
    Mat4 model;  // the unit mesh to the world
    float facade[4];
    float roof[4];
    float style[4];  // floor height, share of windows lit, kind, a number of its own
    float size[4];   // the part's size in metres
  };
  // The parts of one building: its block, and what stands on the roof.
  static void AddParts(const Building& building, std::vector<Instance>& blocks,
                       std::vector<Instance>& gables);

 private:
  GLuint program_ = 0;
  GLuint instanceBuffer_ = 0;
  MeshBuffers box_, gable_;
  std::vector<Instance> blocks_, gables_;
};

}  // namespace engine::render_backend

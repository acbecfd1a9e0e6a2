#pragma once
// Every Building drawn with walls of windows (punched, ribbon or glass, some lit), a shop
// floor, a parapet round a flat roof with plant on it, or a gabled roof. The buildings' parts
// are written out once, in world space, into one vertex buffer sorted by cells of the ground,
// and drawn a run of neighbouring cells at a time: cells out of view or lost in the haze are
// left out, and far cells leave out the plant on the roofs. The buffer is built again only when
// the set of buildings changes or one of them moves or changes its look.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/backend/MeshUpload.h"
#include "engine/render/backend/SceneryCells.h"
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

  // Once a frame, before its views: builds the buffer again if the buildings changed.
  void Prepare(const std::vector<const Building*>& buildings);
  void Draw(const WorldView& view, int& drawCalls);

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

  // Which parts a cell draws: all of them near by, beyond the first limit not the plant on
  // the roofs; beyond the last, none.
  enum Level { kNear, kFar, kLevels };
  enum PartSet { kMain, kPlants, kPartSets };
  static constexpr std::array<float, kLevels> kLevelLimits = {1500.f, 5000.f};
  static constexpr float kCellSide = 256.f;
  int builds() const { return builds_; }
  struct Vertex;  // of a part, written out in the world

 private:
  struct Cell {
    CellBounds bounds;
    std::array<uint32_t, kPartSets> first{}, count{};  // indices
  };
  struct Seen;
  bool Changed(const std::vector<const Building*>& buildings) const;
  void Build(const std::vector<const Building*>& buildings);

  GLuint program_ = 0;
  GLint viewProjUniform_ = -1, rangeUniform_ = -1;
  WorldShadingUniforms world_;
  GLuint vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
  MeshData box_, gable_;
  std::vector<Cell> cells_;
  std::vector<int> levels_;  // each cell's for the view drawn; kLevels when not drawn
  std::vector<Seen> seen_;   // what the buffer was built from
  uint64_t builtStamp_ = 0;  // the newest placement change it saw
  int builds_ = 0;
};

}  // namespace engine::render_backend

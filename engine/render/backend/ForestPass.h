#pragma once
// Every Forest's trees as instances of tree meshes, a pointed conifer and a round-crowned
// broadleaf at three levels of detail: detailed near by, a plain shape of few corners farther
// off, and far away a flat shape turned to face the eye. A wood's trees are scattered once and
// kept in cells of the ground; the cells out of view or lost in the haze are left out, and the
// trees shrink away as they reach the haze's edge. The trees drawn are written out as the
// vertices of their meshes into one buffer per view, one draw a level: the software renderer
// pays for every instance of an instanced draw as for a draw of its own. That buffer is
// rebuilt and uploaded only when the set of cells drawn (or their levels) changes.
#include <array>
#include <unordered_map>
#include <vector>

#include "engine/render/backend/SceneryCells.h"
#include "engine/render/backend/WorldShading.h"

namespace engine {
class Forest;
}

namespace engine::render_backend {

class ForestPass {
 public:
  struct TreeInstance {
    float place[4];  // foot x, y, z; height
    float look[4];   // crown width, tint, turn (radians), 1 for a conifer
  };
  enum Kind { kConifer, kBroadleaf, kKinds };
  enum Level { kDetailed, kPlain, kFacing, kLevels };
  static constexpr size_t kViews = 3;  // views remembered, each with its own instance buffer
  // A corner of the unit tree: its mesh, before any tree is placed.
  struct UnitVertex {
    float position[3];
    float normal[3];
    float part;  // 0 trunk, 1 leaves
  };
  // A corner of a tree drawn. Near by its offset from the foot and its normal are the tree's
  // own, turned and sized (all that stays the same from frame to frame is worked out once);
  // at the facing level they are the unit tree's, turned to the eye by the shader.
  struct Vertex {
    float offset[3];
    float normal[3];
    float foot[4];  // x, y, z; how far the corner sways in the wind
    float look[4];  // crown width, height, tint; 1 for leaves plus 2 for a conifer
  };
  // The corner of a tree at a level, as written out for it.
  static Vertex Place(const UnitVertex& unit, const TreeInstance& tree, Level level);
  // The unit tree's mesh of a kind at a level (1 high, 1 wide), every triangle of it with an
  // area, its outsides wound counter-clockwise seen from outside (right-handed).
  static void UnitTree(Kind kind, Level level, std::vector<UnitVertex>& v, std::vector<uint16_t>& idx);
  using Cells = CellGroup<TreeInstance, kKinds>;
  using Visible = VisibleCells<TreeInstance, kKinds, kLevels, kViews>;
  // Nearer than the first a cell's trees are detailed, than the second plain, than the last
  // they face the eye; beyond it none is drawn.
  static constexpr std::array<float, kLevels> kLevelLimits = {700.f, 1600.f, 4200.f};
  static constexpr float kCellSide = 64.f;

  // A wood's trees, sorted into cells.
  static void Scatter(const Forest& forest, uint32_t id, Cells& out);

  explicit ForestPass(bool gles);
  ~ForestPass();
  ForestPass(const ForestPass&) = delete;
  ForestPass& operator=(const ForestPass&) = delete;

  // Once a frame, before its views: the woods to draw, scattered again where a Forest changed.
  void Prepare(const std::vector<const Forest*>& forests);
  void Draw(const WorldView& view, int& drawCalls, int& treesDrawn);
  int uploads() const { return uploads_; }

 private:
  struct Wood;
  struct Shape {
    std::vector<UnitVertex> vertices;
    std::vector<uint16_t> indices;
  };
  struct ViewBuffers {
    GLuint vao = 0, vertices = 0, indices = 0;
    std::array<size_t, kLevels> first{}, count{};  // indices of each level
  };
  const Cells& WoodOf(const Forest& forest);
  void Upload(ViewBuffers& buffers, size_t layout);

  // One program turns the trees to the eye (the facing level), the other does not.
  struct Program {
    GLuint id = 0;
    GLint viewProj = -1, range = -1;
    WorldShadingUniforms world;
  };
  std::array<Program, 2> programs_{};
  Shape shapes_[kLevels][kKinds];
  std::array<ViewBuffers, kViews> views_{};
  std::vector<Vertex> vertices_;  // scratch for the next upload
  std::vector<uint32_t> indices_;
  std::unordered_map<const Forest*, Wood> woods_;
  uint32_t nextWoodId_ = 1;
  std::vector<const Cells*> drawnWoods_;
  Visible visible_;
  int uploads_ = 0;
};

}  // namespace engine::render_backend

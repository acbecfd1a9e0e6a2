#pragma once
// Every Forest's trees as instances of tree meshes (a pointed conifer and a round-crowned
// broadleaf, each detailed near by and a plain shape of few corners far away): the trees of a
// wood are scattered once and kept, the woods out of view or lost in the haze are left out,
// and the rest go in one instanced draw per mesh.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/backend/WorldShading.h"

namespace engine {
class Forest;
}

namespace engine::render_backend {

class ForestPass {
 public:
  explicit ForestPass(bool gles);
  ~ForestPass();
  ForestPass(const ForestPass&) = delete;
  ForestPass& operator=(const ForestPass&) = delete;

  void Draw(const WorldView& view, const std::vector<const Forest*>& forests, int& drawCalls,
            int& treesDrawn);

  struct TreeInstance {
    float place[4];  // foot x, y, z; height
    float look[4];   // crown width, tint, turn (radians), 1 for a conifer
  };

 private:
  struct Wood;
  struct TreeMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
  };
  const Wood& WoodOf(const Forest& forest);
  void MakeMesh(TreeMesh& mesh, bool conifer, bool detailed);

  GLuint program_ = 0;
  GLuint instanceBuffer_ = 0;
  // Conifer and broadleaf, detailed and plain.
  enum { kConifer, kBroadleaf, kFarConifer, kFarBroadleaf, kMeshes };
  TreeMesh meshes_[kMeshes];
  std::unordered_map<const Forest*, Wood> woods_;
  std::vector<TreeInstance> instances_[kMeshes];
  std::vector<TreeInstance> upload_;
};

}  // namespace engine::render_backend

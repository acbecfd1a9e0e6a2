#pragma once
// The scenery's passes in the order a view draws them: the sky (with the sea below the
// horizon) first, then the ground, its woods and the cities' buildings, before the shapes.
#include <vector>

#include "engine/render/backend/BuildingPass.h"
#include "engine/render/backend/ForestPass.h"
#include "engine/render/backend/SkyPass.h"
#include "engine/render/backend/TerrainPass.h"

namespace engine::render_backend {

struct SceneContent;

class WorldPasses {
 public:
  explicit WorldPasses(bool gles) : sky_(gles), terrain_(gles), forests_(gles), buildings_(gles) {}

  // Once a frame, before the views are drawn.
  void Prepare(const SceneContent& content);
  void DrawSky(const WorldView& view, int& drawCalls) { sky_.Draw(view, drawCalls); }
  // Depth-tested and written; leaves culling off.
  void DrawScenery(const WorldView& view, const SceneContent& content, int& drawCalls);
  int treesDrawn() const { return treesDrawn_; }

 private:
  SkyPass sky_;
  TerrainPass terrain_;
  ForestPass forests_;
  BuildingPass buildings_;
  int treesDrawn_ = 0;
};

}  // namespace engine::render_backend

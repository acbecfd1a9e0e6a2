/*
 * Hands the content's forests and buildings to their passes, then draws ground, woods and
 * buildings in turn for a view.
 */
#include "engine/render/backend/WorldPasses.h"

#include "engine/render/backend/SceneContent.h"

namespace engine::render_backend {

void WorldPasses::Prepare(const SceneContent& content) {
  forests_.Prepare(content.forests);
  buildings_.Prepare(content.buildings);
}

void WorldPasses::DrawScenery(const WorldView& view, const SceneContent& content, int& drawCalls) {
  // Starts again for each view, so no count carries over.
  treesDrawn_ = 0;
  terrain_.Draw(view, content.landscapes, drawCalls);
  forests_.Draw(view, drawCalls, treesDrawn_);
  buildings_.Draw(view, drawCalls);
}

}  // namespace engine::render_backend

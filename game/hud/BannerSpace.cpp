/*
 * Joins the engine's overlays while enabled, only to reserve height at the top, and paints
 * nothing.
 */
#include "game/hud/BannerSpace.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/runtime/TypeRegistry.h"

namespace game {

void BannerSpace::OnEnable() {
  engine::overlays().Add(this);
}

void BannerSpace::OnDisable() {
  // The engine may already be gone when this runs, in which case there is no list to leave.
  if (engine::Engine* e = engine::Engine::CurrentOrNull()) e->overlays().Remove(this);
}

float BannerSpace::ReservedTop(const engine::Vec2& canvasSize) const {
  return std::clamp(height, 0.f, canvasSize.y);
}

void BannerSpace::Register(engine::TypeRegistry& types) {
  types.Component<BannerSpace>("BannerSpace").Field("height", &BannerSpace::height);
}

}  // namespace game

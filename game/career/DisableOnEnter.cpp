/*
 * Hides the ring, then goes from the plane's LevelHandler through its job system to the HUD, where
 * it raises the goal count before calling UpdateGoals.
 */
#include "game/career/DisableOnEnter.h"

#include "engine/physics/Physics.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/TypeRegistry.h"
#include "game/career/JobSystem.h"
#include "game/career/LevelHandler.h"
#include "game/career/World.h"
#include "game/hud/InGameUIHandler.h"

namespace game {

void DisableOnEnter::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& plane = other.gameObject();
  // Another plane collider may enter in the same step; the inactive ring turns it away.
  if (plane.layer() != world::kPlaneLayer || !gameObject().activeSelf()) return;
  gameObject().SetActive(false);
  InGameUIHandler& hud = *world::RequireAbove<LevelHandler>(plane, "LevelHandler").jobSysytem->uIHandler;
  ++hud.goalsCount;
  hud.UpdateGoals();
}

void DisableOnEnter::Register(engine::TypeRegistry& types) {
  types.Component<DisableOnEnter>("DisableOnEnter");
}

}  // namespace game

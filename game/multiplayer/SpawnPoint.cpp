/*
 * Hides the marker object when the component wakes, so it is not seen during play.
 */
#include "game/multiplayer/SpawnPoint.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/TypeRegistry.h"

namespace game {

void SpawnPoint::Awake() {
  childGraphics->SetActive(false);
}

void SpawnPoint::Register(engine::TypeRegistry& types) {
  types.Component<SpawnPoint>("SpawnPoint").Field("childGraphics", &SpawnPoint::childGraphics);
}

}  // namespace game

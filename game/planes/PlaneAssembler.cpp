#include "game/planes/PlaneAssembler.h"

#include "engine/runtime/TypeRegistry.h"
#include "game/menu/UIHandler.h"
#include "game/profile/Initializer.h"

namespace game {

void PlaneAssembler::Awake() {
  Initializer::InitializeStoredKeys();
  uiHandler->UpdateCurrency();
}

void PlaneAssembler::Register(engine::TypeRegistry& types) {
  // The plane viewer runs before the menu controller (it writes the first-run profile the
  // menu then reads).
  types.Component<PlaneAssembler>("PlaneAssembler")
      .ExecutionOrder(-100)
      .Field("activePlaneName", &PlaneAssembler::activePlaneName)
      .Field("uiHandler", &PlaneAssembler::uiHandler);
}

}  // namespace game

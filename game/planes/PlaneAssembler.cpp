#include "game/planes/PlaneAssembler.h"

#include "engine/assets/TypeRegistry.h"

namespace game {

void PlaneAssembler::Register(engine::TypeRegistry& types) {
  // The plane viewer runs before the menu controller (it writes the first-run profile the
  // menu then reads).
  types.Component<PlaneAssembler>("PlaneAssembler")
      .ExecutionOrder(-100)
      .Field("activePlaneName", &PlaneAssembler::activePlaneName);
}

}  // namespace game

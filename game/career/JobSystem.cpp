#include "game/career/JobSystem.h"

#include "engine/assets/TypeRegistry.h"
#include "game/hud/InGameUIHandler.h"

namespace game {

void JobSystem::Register(engine::TypeRegistry& types) {
  types.Component<JobSystem>("JobSystem").Field("uIHandler", &JobSystem::uIHandler);
}

}  // namespace game

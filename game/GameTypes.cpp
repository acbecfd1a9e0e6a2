#include "game/GameTypes.h"

#include "game/menu/UIHandler.h"
#include "game/planes/PlaneAssembler.h"
#include "game/planes/PlaneParameters.h"
#include "game/planes/Stats.h"
#include "game/profile/CurrencyManager.h"
#include "game/profile/Initializer.h"
#include "game/profile/SaveRecords.h"
#include "game/profile/SaveSystem.h"
#include "game/profile/UserParameters.h"

namespace game {

void RegisterGameTypes(engine::TypeRegistry& types) {
  PlaneParameters::Register(types);
  PlayerCurrency::Register(types);
  Stats::Register(types);
  PlaneAssembler::Register(types);
  Initializer::Register(types);
  SaveSystem::Register(types);
  UIHandler::Register(types);
  UserParameters::Register(types);
  CurrencyManager::Register(types);
}

}  // namespace game

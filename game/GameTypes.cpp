#include "game/GameTypes.h"

#include "game/career/City.h"
#include "game/career/CityHandler.h"
#include "game/career/CityParameters.h"
#include "game/career/DisableOnEnter.h"
#include "game/career/DynamicGroundEnable.h"
#include "game/career/JobSystem.h"
#include "game/career/LevelHandler.h"
#include "game/hud/InGameUIHandler.h"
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
  CityParameters::Register(types);
  City::Register(types);
  CityHandler::Register(types);
  DynamicGroundEnable::Register(types);
  DisableOnEnter::Register(types);
  JobSystem::Register(types);
  LevelHandler::Register(types);
  InGameUIHandler::Register(types);
}

}  // namespace game

/*
 * Answers each balance query from the settings store at the time of the call, so a change written
 * by CurrencyManager shows in the next read.
 */
#include "game/profile/UserParameters.h"

#include "engine/app/Engine.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/storage/SettingsStore.h"
#include "game/menu/UIHandler.h"
#include "game/profile/StoredKeys.h"

namespace game {

// Takes the stored balance, not the currentCoinAmmount field.
int UserParameters::GetCoinAmount() const {
  return engine::settings().GetInt(keys::PlayerCoins);
}
int UserParameters::GetCashAmmount() const {
  return engine::settings().GetInt(keys::PlayerCash);
}
int UserParameters::GetExpAmount() const {
  return engine::settings().GetInt(keys::PlayerExp);
}
// Gives 0 until the first-run defaults have written level 1.
int UserParameters::GetAccountLevel() const {
  return engine::settings().GetInt(keys::PlayerLevel);
}

void UserParameters::Register(engine::TypeRegistry& types) {
  types.Component<UserParameters>("UserParameters")
      .Field("currentCoinAmmount", &UserParameters::currentCoinAmmount)
      .Field("currentCashAmmount", &UserParameters::currentCashAmmount)
      .Field("uiHandler", &UserParameters::uiHandler);
}

}  // namespace game

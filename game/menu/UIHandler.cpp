#include "game/menu/UIHandler.h"

#include "engine/runtime/TypeRegistry.h"
#include "engine/app/Engine.h"
#include "engine/storage/SettingsStore.h"
#include "engine/text/NumberFormat.h"
#include "game/profile/StoredKeys.h"

namespace game {

void UIHandler::UpdateCurrency() {
  auto& store = engine::settings();
  playerCoin->text = engine::text::FormatMoney(store.GetInt(keys::PlayerCoins));
  playerCash->text = engine::text::FormatMoney(store.GetInt(keys::PlayerCash));
  playerExp->text = engine::text::FormatInt(store.GetInt(keys::PlayerExp));
  playerLevel->text = engine::text::FormatInt(store.GetInt(keys::PlayerLevel));
}

void UIHandler::Register(engine::TypeRegistry& types) {
  types.Component<UIHandler>("UIHandler")
      .Field("playerCoin", &UIHandler::playerCoin)
      .Field("playerCash", &UIHandler::playerCash)
      .Field("playerExp", &UIHandler::playerExp)
      .Field("playerLevel", &UIHandler::playerLevel)
      .Operation("UpdateCurrency", &UIHandler::UpdateCurrency);
}

}  // namespace game

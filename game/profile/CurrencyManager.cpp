/*
 * Reads, changes and writes back the stored balances, keeping no copy of them here. Purchase
 * checks the balance and then charges by handing a negative amount to UpdateCurrency. Experience
 * past the cap goes to OnLevelUp, which calls UpdateCurrency again for the two bonuses; the
 * recursion ends there, because the bonuses are coins and cash, never experience.
 */
#include "game/profile/CurrencyManager.h"

#include <cstdint>

#include "engine/app/Engine.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/storage/SettingsStore.h"
#include "game/Scenes.h"
#include "game/menu/UIHandler.h"
#include "game/profile/StoredKeys.h"
#include "game/profile/UserParameters.h"
#include "game/sound/GameSounds.h"

namespace game {
namespace {

// Balances are plain 32-bit values with no bounds: sums wrap around as two's complement
// instead of being undefined.
int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t WrappingSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

void CurrencyManager::UpdateCurrency(const std::string& field, int newValue) {
  auto& store = engine::settings();
  // A level-up's changes (level, experience, both bonuses) reach the file together, so a kill
  // never keeps the level without its bonus.
  engine::SettingsStore::Batch batch(store);
  if (field == currency::COIN) {
    store.SetInt(keys::PlayerCoins, WrappingAdd(store.GetInt(keys::PlayerCoins), newValue));
  } else if (field == currency::CASH) {
    store.SetInt(keys::PlayerCash, WrappingAdd(store.GetInt(keys::PlayerCash), newValue));
  } else if (field == currency::EXP) {
    const int total = WrappingAdd(store.GetInt(keys::PlayerExp), newValue);
    // Strictly above: with a cap of 1000, a total of 1000 is stored as it is and 1001 makes a
    // level-up.
    if (total > expCap) {
      OnLevelUp(total);
    } else {
      store.SetInt(keys::PlayerExp, total);
    }
  }
  store.Flush();
  batch.Commit();
  if (newValue > 0 && (field == currency::COIN || field == currency::CASH)) sound::Play(sound::kChime);
  // The handler is set in the menu scene only, so the scene test has to come before the references
  // are followed.
  if (engine::activeScene().buildIndex() == scenes::kMenu) userCurrency->uiHandler->UpdateCurrency();
}

void CurrencyManager::OnLevelUp(int value) {
  auto& store = engine::settings();
  store.SetInt(keys::PlayerLevel, WrappingAdd(store.GetInt(keys::PlayerLevel), 1));
  // The excess carries over: a total of 1200 with a cap of 1000 leaves 200 towards the next level.
  store.SetInt(keys::PlayerExp, WrappingSub(value, expCap));
  ++levelUps_;
  UpdateCurrency(std::string(currency::COIN), levelUpCoins);
  UpdateCurrency(std::string(currency::CASH), levelUpCash);
}

std::string CurrencyManager::Purchase(int price, const std::string& field) {
  auto& store = engine::settings();
  int balance = 0;
  if (field == currency::CASH) {
    balance = store.GetInt(keys::PlayerCash);
  } else if (field == currency::COIN) {
    balance = store.GetInt(keys::PlayerCoins);
  } else {
    return std::string(purchase::NotACurrency);
  }
  if (balance < price) return std::string(purchase::TooLow);
  // A price equal to the balance passes the test above and leaves zero. A price of 300 goes on as
  // -300, which also keeps the chime silent.
  UpdateCurrency(field, WrappingSub(0, price));
  return std::string(purchase::Charged);
}

void CurrencyManager::Register(engine::TypeRegistry& types) {
  types.Component<CurrencyManager>("CurrencyManager")
      .Field("userCurrency", &CurrencyManager::userCurrency)
      .Field("expCap", &CurrencyManager::expCap)
      .Field("levelUpCoins", &CurrencyManager::levelUpCoins)
      .Field("levelUpCash", &CurrencyManager::levelUpCash);
}

}  // namespace game

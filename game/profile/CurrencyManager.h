#pragma once
// Every change of coins, cash and experience goes through UpdateCurrency: it adds a signed
// amount, turns experience above expCap into a level-up with a bonus, flushes the store and
// refreshes the menu's currency bar when the menu is on screen.
#include <string>
#include <string_view>

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class UserParameters;

namespace currency {
inline constexpr std::string_view COIN = "COIN";
inline constexpr std::string_view CASH = "CASH";
inline constexpr std::string_view EXP = "EXP";
}  // namespace currency

namespace purchase {
inline constexpr std::string_view Charged = "SCC";
inline constexpr std::string_view TooLow = "ERR";
inline constexpr std::string_view NotACurrency = "Error";
}  // namespace purchase

class CurrencyManager : public engine::Component {
 public:
  engine::Ref<UserParameters> userCurrency;
  int expCap = 1000;
  int levelUpCoins = 50000;
  int levelUpCash = 5000;

  void UpdateCurrency(const std::string& field, int newValue);
  std::string Purchase(int price, const std::string& field);
  void OnLevelUp(int value);
  // How many level-ups this manager has made since it was created: the stored level changes
  // only with it, so whoever tells of a new level reads the store only when this moves.
  int levelUps() const { return levelUps_; }

  static void Register(engine::TypeRegistry& types);

 private:
  int levelUps_ = 0;
};

}  // namespace game

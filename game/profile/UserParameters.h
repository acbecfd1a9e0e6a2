#pragma once
// The read side of the player's balances: four getters over the stored values.
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class UIHandler;

class UserParameters : public engine::Component {
 public:
  int currentCoinAmmount = 0;
  int currentCashAmmount = 0;
  engine::Ref<UIHandler> uiHandler;  // the menu controller; set in the menu scene only

  int GetCoinAmount() const;
  int GetCashAmmount() const;
  int GetExpAmount() const;
  int GetAccountLevel() const;

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game

#pragma once
// The menu controller. This part holds the currency bar; the hangar, market and career
// start of the menu join it with the menu scene.
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Widgets.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class UIHandler : public engine::Component {
 public:
  engine::Ref<engine::Text> playerCoin;
  engine::Ref<engine::Text> playerCash;
  engine::Ref<engine::Text> playerExp;
  engine::Ref<engine::Text> playerLevel;

  // Shows the stored balances: coins and cash in the money format, experience and level as
  // plain numbers.
  void UpdateCurrency();

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game

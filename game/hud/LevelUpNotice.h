#pragma once
// A short notice over the flight when the player's level rises (a job's experience, fast
// travel, the seatbelt bonus): the new level and the bonus that came with it, which would
// otherwise arrive in the balances unexplained. Shown for `seconds` of real time, over the
// dialog that paid it. The stored level is read only after the bank has made a level-up.
#include <string>

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Widgets.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class CurrencyManager;

class LevelUpNotice : public engine::Component {
 public:
  engine::Ref<engine::GameObject> notice;  // hidden while nothing is told
  engine::Ref<engine::Text> text;
  engine::Ref<CurrencyManager> bank;  // makes the level-ups, with their bonus
  float seconds = 4.f;

  void Start() override;
  void Update() override;

  // "Level 3 reached!" over "+50,000 coins and +5,000 cash".
  static std::string Message(int level, int coins, int cash);

  static void Register(engine::TypeRegistry& types);

 private:
  int levelUpsSeen_ = 0;  // the bank's count of level-ups already told
  float shownFor_ = 0.f;
};

}  // namespace game

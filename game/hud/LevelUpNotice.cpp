/*
 * Watches the bank's count of level-ups and puts a timed message on screen when it changes. Start
 * takes the present count as already told, Update compares against it each frame, and the shown
 * time decides when the notice is hidden again.
 */
#include "game/hud/LevelUpNotice.h"

#include "engine/app/Engine.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/storage/SettingsStore.h"
#include "engine/text/NumberFormat.h"
#include "game/profile/CurrencyManager.h"
#include "game/profile/StoredKeys.h"

namespace game {

std::string LevelUpNotice::Message(int level, int coins, int cash) {
  return "Level " + engine::text::FormatInt(level) + " reached!\n+" + engine::text::FormatMoney(coins) +
         " coins and +" + engine::text::FormatMoney(cash) + " cash";
}

void LevelUpNotice::Start() {
  if (const CurrencyManager* b = bank.get()) levelUpsSeen_ = b->levelUps();
  if (notice) notice->SetActive(false);
}

void LevelUpNotice::Update() {
  const CurrencyManager* b = bank.get();
  if (b != nullptr && b->levelUps() != levelUpsSeen_) {
    // Marked as told even if the notice or its text is unset. Several level-ups between two
    // updates give one message, with the level stored by then.
    levelUpsSeen_ = b->levelUps();
    if (text && notice) {
      text->text = Message(engine::settings().GetInt(keys::PlayerLevel), b->levelUpCoins, b->levelUpCash);
      notice->SetActive(true);
      // A level-up during a running notice restarts its full time.
      shownFor_ = 0.f;
    }
  }
  if (!notice || !notice->activeSelf()) return;
  // Real time: the reward dialogs that pay a level-up stop the game's clock.
  shownFor_ += engine::time().unscaledDeltaTime;
  if (shownFor_ >= seconds) notice->SetActive(false);
}

void LevelUpNotice::Register(engine::TypeRegistry& types) {
  types.Component<LevelUpNotice>("LevelUpNotice")
      .Field("notice", &LevelUpNotice::notice)
      .Field("text", &LevelUpNotice::text)
      .Field("bank", &LevelUpNotice::bank)
      .Field("seconds", &LevelUpNotice::seconds);
}

}  // namespace game

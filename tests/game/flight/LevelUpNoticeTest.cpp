// Level-ups in the real flight scene: a rise in level while flying is told with its bonus,
// over a dialog that stops the game's clock, and goes again; the bonus shows in the balances
// at once; levels earned before the flight are not told.
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/SettingsStore.h"
#include "engine/ui/Widgets.h"
#include "game/hud/InGameUIHandler.h"
#include "game/profile/CurrencyManager.h"
#include "game/profile/StoredKeys.h"
#include "tests/support/TestRuntime.h"
#include "tests/window/FlightProfile.h"

namespace {

namespace keys = game::keys;

const std::string kNotice = "Canvas/HUD/LevelUp/Notice";

class LevelUp : public testing::Test {
 protected:
  void Fly(int level, int exp) {
    window_tests::WriteFlightProfile(t.engine());
    t.engine().settings().SetInt(keys::PlayerLevel, level);
    t.engine().settings().SetInt(keys::PlayerExp, exp);
    t.rt().LoadSceneNow(1);
    t.Frames(1);
  }
  engine::GameObject* Find(const std::string& path) { return t.rt().activeScene().Find(path); }
  bool NoticeShown() { return Find(kNotice)->activeInHierarchy(); }
  void Earn(int exp) {
    Find("Managers")
        ->GetComponent<game::CurrencyManager>()
        ->UpdateCurrency(std::string(game::currency::EXP), exp);
  }

  testing_support::TestRuntime t;
};

TEST_F(LevelUp, ARiseInFlightIsToldWithItsBonusOverAStoppedClockAndThenGoes) {
  Fly(1, 900);
  EXPECT_FALSE(NoticeShown());
  Earn(50);  // still level 1
  t.Frames(1);
  EXPECT_FALSE(NoticeShown());

  t.rt().time().timeScale = 0.f;  // the reward dialog that paid it stops the clock
  Earn(200);
  ASSERT_EQ(t.engine().settings().GetInt(keys::PlayerLevel), 2);
  t.Frames(1);
  ASSERT_TRUE(NoticeShown());
  EXPECT_EQ(Find(kNotice + "/Text")->GetComponent<engine::Text>()->text,
            "Level 2 reached!\n+50,000 coins and +5,000 cash");
  t.Frames(180);  // 3 s
  EXPECT_TRUE(NoticeShown());
  t.Frames(70);
  EXPECT_FALSE(NoticeShown());
}

// Experience the HUD grants in flight may bring a level-up: its bonus shows in the balances
// at once, as the notice says.
TEST_F(LevelUp, TheBonusOfALevelUpFromExperienceInFlightIsInTheBalancesAtOnce) {
  struct Case {
    const char* name;
    void (*grant)(game::InGameUIHandler&);
  };
  const Case cases[] = {
      {"seatbelts", [](game::InGameUIHandler& hud) { hud.OnSeatbeltExpReward(); }},
      {"keep flying", [](game::InGameUIHandler& hud) { hud.OnFastTravelOptionSelection(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fly(1, 990);
    const int coins = t.engine().settings().GetInt(keys::PlayerCoins);
    const int cash = t.engine().settings().GetInt(keys::PlayerCash);
    c.grant(*Find("Canvas/HUD")->GetComponent<game::InGameUIHandler>());
    ASSERT_EQ(t.engine().settings().GetInt(keys::PlayerLevel), 2);
    EXPECT_EQ(Find("Canvas/HUD/Info/Coins")->GetComponent<engine::Text>()->text,
              std::to_string(coins + 50000));
    EXPECT_EQ(Find("Canvas/HUD/Info/Cash")->GetComponent<engine::Text>()->text, std::to_string(cash + 5000));
  }
}

TEST_F(LevelUp, LevelsEarnedBeforeTheFlightAreNotTold) {
  Fly(7, 0);
  t.Frames(30);
  EXPECT_FALSE(NoticeShown());
}

// The notice follows the bank's level-ups, not the stored value: a level written to the store
// another way (a profile put back) is no rise to tell, and the next real level-up is told with
// the level it reached.
TEST_F(LevelUp, OnlyALevelUpOfTheBankIsTold) {
  Fly(2, 0);
  t.engine().settings().SetInt(keys::PlayerLevel, 5);
  t.Frames(2);
  EXPECT_FALSE(NoticeShown());
  Earn(1001);
  t.Frames(1);
  ASSERT_TRUE(NoticeShown());
  EXPECT_EQ(Find(kNotice + "/Text")->GetComponent<engine::Text>()->text,
            "Level 6 reached!\n+50,000 coins and +5,000 cash");
}

}  // namespace

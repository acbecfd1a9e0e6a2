// The in-flight dialogs outside the job run: the seatbelt bonus and the level reward with its
// doubled offer and the scene that follows it.
#include <algorithm>
#include <string>

#include "tests/game/career/CareerFlight.h"

namespace career_tests {
namespace {

using engine::services::testing::RewardedOutcome;

constexpr int kMenuScene = 0;
const std::string kDialog = "MissionReward/Body/";
const std::string kCoinLabel = kDialog + "Card/Rewards/CoinRow/CoinBadge/Value";
const std::string kExpLabel = kDialog + "Card/Rewards/ExpRow/ExpBadge/Value";
const std::string kOffer = kDialog + "Card/DoubleOffer";
const std::string kOfferButton = kOffer + "/Offer";
const std::string kTake = kDialog + "Buttons/Take";
const std::string kNext = kDialog + "Buttons/Next";

class Dialogs : public CareerFlight {
 protected:
  void SetUp() override {
    StartCareer();
    NoLevelUps();
  }
  void NoLevelUps() { Bank().expCap = 1 << 30; }
  int Coins() { return Stored(keys::PlayerCoins); }
  int Cash() { return Stored(keys::PlayerCash); }
  int Exp() { return Stored(keys::PlayerExp); }

  // The level dialog for a mission worth 500 coins and 100 experience.
  void OpenLevelReward() {
    game::Mission m;
    m.pathIndex = 2;
    m.rewardCoin = 500;
    m.rewardExp = 100;
    Hud().SetMissionData(m);
  }
  // A press with no frame after it.
  void Press(const std::string& hudPath) {
    auto* button = Obj("Canvas/HUD/" + hudPath).GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << hudPath;
    ASSERT_TRUE(button->Click()) << hudPath << " is not on screen";
  }
  // Runs frames until the flight scene in use has been replaced; false if it never was.
  bool SceneReplaced() {
    const engine::Ref<game::InGameUIHandler> old(&Hud());
    for (int i = 0; i < 100 && old; ++i) Frames(1);
    return !old;
  }
  bool AdRequested() {
    const auto calls = ads->Calls();
    return std::find(calls.begin(), calls.end(), "ShowRewardedVideo(AD_X2MISIONFINISH)") != calls.end();
  }
};

TEST_F(Dialogs, TheSeatbeltBonusIsPaidOncePerFlight) {
  ASSERT_TRUE(Shown("Seatbelt"));
  const int exp = Exp();
  Click("Seatbelt");
  EXPECT_FALSE(Shown("Seatbelt"));
  EXPECT_EQ(Exp() - exp, 125);
  // A second press reaching the handler (a tap queued before the button went) pays nothing.
  Hud().OnSeatbeltExpReward();
  EXPECT_EQ(Exp() - exp, 125);

  Fly();
  NoLevelUps();
  ASSERT_TRUE(Shown("Seatbelt"));
  Click("Seatbelt");
  EXPECT_EQ(Exp() - exp, 250);
  EXPECT_FALSE(Shown("Seatbelt"));
}

TEST_F(Dialogs, TheLevelRewardShowsTheDoubledAmountsAndTheOfferOfTwiceThat) {
  OpenLevelReward();
  EXPECT_TRUE(Shown("MissionReward"));
  EXPECT_FALSE(Shown("Controls"));
  EXPECT_EQ(Label(kCoinLabel), "1000");
  EXPECT_EQ(Label(kExpLabel), "200");
  EXPECT_EQ(Label(kOfferButton + "/Caption"), "2000");
  EXPECT_TRUE(Shown(kOffer));
}

struct DoubleCase {
  const char* name;
  RewardedOutcome outcome;
  int coins;  // paid in all once the dialog was taken
  bool offerStays;
};

class LevelDouble : public Dialogs, public testing::WithParamInterface<DoubleCase> {};

TEST_P(LevelDouble, ThenTake) {
  const DoubleCase& c = GetParam();
  const int coins = Coins(), cash = Cash(), exp = Exp();
  OpenLevelReward();
  ads->SetRewardedOutcome(c.outcome);
  Click(kOfferButton);
  Frames(3);  // the advertisement's events
  EXPECT_TRUE(AdRequested());
  // The label promises the doubled amount whether or not the advertisement paid it.
  EXPECT_EQ(Label(kCoinLabel), "2000");
  EXPECT_EQ(Shown(kOffer), c.offerStays);

  Click(kTake);
  ASSERT_TRUE(SceneReplaced());
  EXPECT_EQ(Coins() - coins, c.coins);
  EXPECT_EQ(Exp() - exp, 200);
  EXPECT_EQ(Cash(), cash);
}

INSTANTIATE_TEST_SUITE_P(Career, LevelDouble,
                         testing::Values(DoubleCase{"AdCompletes", RewardedOutcome::Completes, 2000, false},
                                         DoubleCase{"AdClosedEarly", RewardedOutcome::ClosesEarly, 1000,
                                                    true},
                                         DoubleCase{"AdFailed", RewardedOutcome::FailsToShow, 1000, true},
                                         DoubleCase{"NoAd", RewardedOutcome::Unavailable, 1000, true}),
                         [](const testing::TestParamInfo<DoubleCase>& info) { return info.param.name; });

struct LeaveCase {
  const char* name;
  const std::string* button;
  int lastMission;
  int scene;  // build index loaded after the press
  int coins;
  int exp;
};

class LevelLeave : public Dialogs, public testing::WithParamInterface<LeaveCase> {};

TEST_P(LevelLeave, LoadsTheNextScene) {
  const LeaveCase& c = GetParam();
  engine().settings().SetInt(keys::LastMission, c.lastMission);
  const int coins = Coins(), cash = Cash(), exp = Exp();
  OpenLevelReward();
  Press(*c.button);
  // Checked before the scene changes: a menu on a fresh profile sets up its starting balances.
  EXPECT_EQ(Coins() - coins, c.coins);
  EXPECT_EQ(Exp() - exp, c.exp);
  EXPECT_EQ(Cash(), cash);
  ASSERT_TRUE(SceneReplaced());
  EXPECT_EQ(rt().activeScene().buildIndex(), c.scene);
}

INSTANTIATE_TEST_SUITE_P(Career, LevelLeave,
                         testing::Values(LeaveCase{"TakeAfterTheLast", &kTake, 1, kMenuScene, 1000, 200},
                                         LeaveCase{"TakeBeforeTheLast", &kTake, 0, kFlightScene, 1000, 200},
                                         LeaveCase{"NextAfterTheLast", &kNext, 1, kMenuScene, 0, 0},
                                         LeaveCase{"NextBeforeTheLast", &kNext, 0, kFlightScene, 0, 0}),
                         [](const testing::TestParamInfo<LeaveCase>& info) { return info.param.name; });

TEST_F(Dialogs, ADoubleRewardArrivingAfterTheTakePaysNothingMore) {
  const int coins = Coins(), exp = Exp();
  OpenLevelReward();
  ads->SetRewardedOutcome(RewardedOutcome::Completes);
  Press(kOfferButton);
  Press(kTake);  // before the advertisement's reward comes in
  ASSERT_TRUE(SceneReplaced());
  ASSERT_TRUE(AdRequested());
  ASSERT_TRUE(t->log().Contains(engine::LogLevel::Info, "ads: rewarded video paid"));
  EXPECT_EQ(Coins() - coins, 1000);
  EXPECT_EQ(Exp() - exp, 200);
}

}  // namespace
}  // namespace career_tests

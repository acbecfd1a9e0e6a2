// A job flown end to end: the run set up by a chosen row, the delivery, the reward dialog and
// its pay-out, the rating prompt, and a job surviving a restart of the game.
#include <algorithm>
#include <vector>

#include "engine/runtime/Errors.h"
#include "tests/game/career/CareerFlight.h"

namespace career_tests {
namespace {

using engine::services::ProgressionStatus;
using engine::services::testing::RewardedOutcome;

constexpr char kTo[] = "Brinmoor";

class JobRun : public CareerFlight {
 protected:
  // A fresh career at kOrigin with a known job in row 2, taken at the station.
  void TakeJob(const game::MissionParameters& job, int row = 2) {
    if (!t) StartCareer();
    EnterAt(*Station());
    SetRow(row, job);
    Click("JobSelection/Card/Row" + std::to_string(row + 1));
  }
  void Deliver() {
    ASSERT_NE(DeliveryPoint(), nullptr);
    EnterAt(*DeliveryPoint());
  }
  // Balances without level-ups in the way, so a test sees exactly what was paid.
  void NoLevelUps() { Bank().expCap = 1 << 30; }
  int Coins() { return Stored(keys::PlayerCoins); }
  int Cash() { return Stored(keys::PlayerCash); }
  int Exp() { return Stored(keys::PlayerExp); }
};

TEST_F(JobRun, ATakenJobSetsUpItsFlight) {
  StartCareer();
  Body().transform().SetEulerAngles({0, 123, 0});
  TakeJob(CoinJob(kTo, 10000, 300));

  const game::City& to = CityNamed(kTo);
  const Vec3 marker = to.destinationMarker->transform().position();
  ASSERT_NE(DeliveryPoint(), nullptr);
  ExpectNear(DeliveryPoint()->transform().position(), marker);
  EXPECT_EQ(Label("Info/Destination"), kTo);
  EXPECT_EQ(Jobs().destinationName, kTo);

  engine::WorldLine& guide = *Jobs().lineRenderer;
  EXPECT_TRUE(guide.enabled());
  ASSERT_EQ(guide.positionCount(), 2);
  ExpectNear(guide.GetPosition(1), {marker.x, -1.f, marker.z});

  const auto& route = Comp<engine::MinimapLine>("MinimapRoute").points;
  ASSERT_EQ(route.size(), 2u);
  const Vec3 from = CityNamed(kOrigin).minimapPosition, dest = to.minimapPosition;
  EXPECT_EQ(route[0], engine::Vec2(from.x, from.y));
  EXPECT_EQ(route[1], engine::Vec2(dest.x, dest.y));

  // The plane restarts at the origin's flight spawn point, turned as it is.
  const engine::Transform& spawn = CityNamed(kOrigin).flightSpawnPosition->transform();
  ExpectNear(Body().transform().position(), spawn.position(), 0.5f);
  ExpectNear(Body().transform().eulerAngles(), spawn.eulerAngles(), 0.5f);
}

TEST_F(JobRun, DeliveringEndsTheJobAndMovesTheCareerToTheDestination) {
  TakeJob(CoinJob(kTo, 10000, 300));
  engine().settings().SetInt(keys::MissionProgression(kPlane), 3);
  FC().hasFastTravelEnable = true;
  analytics->Clear();
  Deliver();

  EXPECT_TRUE(Shown("Reward"));
  EXPECT_FALSE(Shown("Controls"));
  EXPECT_EQ(Hud().rewardValue->text, "10,000");
  EXPECT_EQ(Hud().rewardDoubleValue->text, "20,000");
  EXPECT_EQ(Hud().rewardExp->text, "300");
  EXPECT_TRUE(
      t->log().Contains(engine::LogLevel::Error, "Reward:  Without multiplier 10000 With multiplier 20000"));

  EXPECT_EQ(Stored(keys::MissionProgression(kPlane)), 4);
  const std::vector<engine::services::ProgressionEvent> complete{
      {ProgressionStatus::Complete, {"USER_FLOW", "MISSION_GET", kPlane}, std::nullopt}};
  EXPECT_EQ(analytics->Events(), complete);
  EXPECT_FALSE(FC().hasFastTravelEnable);
  EXPECT_EQ(FC().speedOPlane, 0.f);

  EXPECT_EQ(Stored(keys::CurrentMission), -1);
  EXPECT_EQ(Jobs().originCity, kTo);
  EXPECT_EQ(Label("Info/Destination"), "None");
  EXPECT_FALSE(Jobs().lineRenderer->enabled());
  EXPECT_EQ(DeliveryPoint(), nullptr);
  ASSERT_NE(Station(), nullptr);
  ExpectNear(Station()->transform().position(), CityNamed(kTo).jobStation->transform().position());
  ASSERT_EQ(Jobs().missionParameters.size(), 3u);
  for (const auto& j : Jobs().missionParameters) EXPECT_NE(j.destination, kTo);
  for (const auto& p : Comp<engine::MinimapLine>("MinimapRoute").points) EXPECT_EQ(p, engine::Vec2(0.f));
  // The stored amounts stay as they were; only payments are multiplied.
  EXPECT_EQ(game::SaveSystem::LoadMission(), CoinJob(kTo, 10000, 300));
}

struct PayCase {
  const char* name;
  bool coin;
  int amount;
  int exp;
  bool watchAd;
  RewardedOutcome outcome;
  int paidTimes;  // how many times the stored amounts times two were paid
};

class RewardPaths : public JobRun, public testing::WithParamInterface<PayCase> {};

TEST_P(RewardPaths, PayTheStoredAmountsTimesTwoPerPayment) {
  const PayCase& c = GetParam();
  StartCareer();
  NoLevelUps();
  const int coins = Coins(), cash = Cash(), exp = Exp();
  TakeJob(c.coin ? CoinJob(kTo, c.amount, c.exp) : CashJob(kTo, c.amount, c.exp));
  Deliver();
  ads->SetRewardedOutcome(c.outcome);

  if (c.watchAd) {
    Click("Reward/Card/Double");
    Frames(3);
    EXPECT_TRUE(std::find(ads->Calls().begin(), ads->Calls().end(), "ShowRewardedVideo(AD_X2MISIONFINISH)") !=
                ads->Calls().end());
  } else {
    Click("Reward/Card/Take");
  }

  const int paid = 2 * c.amount * c.paidTimes;
  EXPECT_EQ(Coins() - coins, c.coin ? paid : 0);
  EXPECT_EQ(Cash() - cash, c.coin ? 0 : paid);
  EXPECT_EQ(Exp() - exp, 2 * c.exp * c.paidTimes);
  // Only a payment closes the dialog; an advertisement that did not pay leaves both choices.
  EXPECT_EQ(Shown("Reward"), c.paidTimes == 0);
  EXPECT_EQ(Shown("Controls"), c.paidTimes > 0);
  if (c.paidTimes > 0) {
    EXPECT_EQ(Label("Info/Coins"), std::to_string(Coins()));
    EXPECT_EQ(Label("Info/Cash"), std::to_string(Cash()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Career, RewardPaths,
    testing::Values(PayCase{"TakeCoins", true, 10000, 300, false, RewardedOutcome::Completes, 1},
                    PayCase{"TakeCash", false, 1500, 120, false, RewardedOutcome::Completes, 1},
                    PayCase{"DoubleCoins", true, 10000, 300, true, RewardedOutcome::Completes, 2},
                    PayCase{"DoubleCash", false, 1500, 120, true, RewardedOutcome::Completes, 2},
                    PayCase{"AdClosedEarly", true, 10000, 300, true, RewardedOutcome::ClosesEarly, 0},
                    PayCase{"AdFailed", true, 10000, 300, true, RewardedOutcome::FailsToShow, 0},
                    PayCase{"NoAd", false, 1500, 120, true, RewardedOutcome::Unavailable, 0}),
    [](const testing::TestParamInfo<PayCase>& info) { return info.param.name; });

TEST_F(JobRun, TheFirstPaidJobAsksForARatingOnce) {
  StartCareer();
  engine::GameObject& prompt = Obj("Canvas/HUD/RateUs");
  TakeJob(CoinJob(kTo, 10000, 300));
  Deliver();
  EXPECT_FALSE(prompt.activeSelf());
  Click("Reward/Card/Take");
  EXPECT_TRUE(prompt.activeSelf());
  EXPECT_EQ(Stored(keys::RateUs), 1);

  prompt.SetActive(false);
  // The next job, from the new station at the destination.
  ASSERT_NE(Station(), nullptr);
  EnterAt(*Station());
  ASSERT_TRUE(Shown("JobSelection"));
  SetRow(0, CoinJob("Caskwell", 20000, 100));
  Click("JobSelection/Card/Row1");
  Deliver();
  Click("Reward/Card/Take");
  EXPECT_FALSE(prompt.activeSelf());
}

TEST_F(JobRun, PayingBeforeTheDialogOpenedIsAnError) {
  StartCareer();
  EXPECT_THROW(Jobs().MissionComplete(), engine::NullReferenceError);
}

TEST_F(JobRun, OtherLayersDoNotDeliver) {
  TakeJob(CoinJob(kTo, 10000, 300));
  Body().transform().SetPosition({0, 500, 0});
  Frames(2);
  // A loose box on the default layer dropped into the delivery point.
  engine::GameObject& crate = engine::GameObject::Create("Crate");
  crate.transform().SetPosition(DeliveryPoint()->transform().position() + Vec3(0, 3, 0));
  crate.AddComponent<engine::BoxCollider>().size = Vec3(4.f);
  crate.AddComponent<engine::Rigidbody>();
  Frames(5);
  EXPECT_NE(DeliveryPoint(), nullptr);
  EXPECT_FALSE(Shown("Reward"));
  EXPECT_EQ(Stored(keys::CurrentMission), 2);
}

TEST_F(JobRun, AJobInProgressSurvivesARestartAndResumesAtOnce) {
  testing_support::TempFolder device;
  Boot(device.path());
  StoreMenuChoice();
  Fly();
  TakeJob(CashJob("Caskwell", 900, 200), 0);
  t.reset();  // the app goes away mid-job; every value was written through

  Boot(device.path());
  Fly();
  EXPECT_EQ(Station(), nullptr);
  EXPECT_TRUE(Jobs().missionParameters.empty());
  EXPECT_EQ(Label("Info/Destination"), "Caskwell");
  ASSERT_NE(DeliveryPoint(), nullptr);
  ExpectNear(DeliveryPoint()->transform().position(),
             CityNamed("Caskwell").destinationMarker->transform().position());
  ExpectNear(Body().transform().position(), CityNamed(kOrigin).flightSpawnPosition->transform().position(),
             0.5f);

  Deliver();
  Click("Reward/Card/Take");
  t.reset();

  // Delivered cities live only in memory: the next flight starts at the stored origin again.
  Boot(device.path());
  Fly();
  ASSERT_NE(Station(), nullptr);
  ExpectNear(Station()->transform().position(), CityNamed(kOrigin).jobStation->transform().position());
  EXPECT_EQ(Label("Info/Destination"), "None");
}

// The game goes away between the delivery and the Take: the reward is still owed, and the next
// career flight opens its dialog again, to be paid once.
TEST_F(JobRun, ARewardNotTakenBeforeTheGameWentAwayIsOfferedAgainOnceAtTheNextStart) {
  testing_support::TempFolder device;
  Boot(device.path());
  StoreMenuChoice();
  Fly();
  NoLevelUps();
  TakeJob(CashJob("Caskwell", 900, 200), 0);
  Deliver();
  ASSERT_TRUE(Shown("Reward"));
  const int cash = Cash(), exp = Exp();
  t.reset();  // killed with the dialog open: every value was written through

  for (int start = 0; start < 2; ++start) {  // a second start before the Take offers it again
    Boot(device.path());
    Fly();
    NoLevelUps();
    EXPECT_EQ(Stored(keys::UnpaidReward), 1);
    ASSERT_TRUE(Shown("Reward")) << "start " << start;
    EXPECT_FALSE(Shown("Controls"));
    EXPECT_EQ(Label("Reward/Card/rewardValue"), "900");
    EXPECT_EQ(Label("Reward/Card/rewardDoubleValue"), "1,800");
    // The career stands at the stored origin with a new station, as after any delivery.
    ASSERT_NE(Station(), nullptr);
    EXPECT_EQ(DeliveryPoint(), nullptr);
    EXPECT_EQ(Cash(), cash);
    if (start == 0) t.reset();
  }
  Click("Reward/Card/Take");
  EXPECT_EQ(Cash(), cash + 1800);
  EXPECT_EQ(Exp(), exp + 400);
  EXPECT_EQ(Stored(keys::UnpaidReward), 0);
  t.reset();

  Boot(device.path());
  Fly();
  EXPECT_FALSE(Shown("Reward"));
  EXPECT_EQ(Cash(), cash + 1800);
}

TEST_F(JobRun, ARewardTakenAtOnceIsNotOfferedAgain) {
  testing_support::TempFolder device;
  Boot(device.path());
  StoreMenuChoice();
  Fly();
  TakeJob(CoinJob(kTo, 10000, 300));
  Deliver();
  EXPECT_EQ(Stored(keys::UnpaidReward), 1);
  Click("Reward/Card/Take");
  EXPECT_EQ(Stored(keys::UnpaidReward), 0);
  t.reset();
  Boot(device.path());
  Fly();
  EXPECT_FALSE(Shown("Reward"));
}

TEST_F(JobRun, AnOwedRewardWhoseJobFileIsGoneIsDroppedWithAWarning) {
  testing_support::TempFolder device;
  Boot(device.path());
  StoreMenuChoice();
  engine().settings().SetInt(keys::UnpaidReward, 1);
  Fly();
  EXPECT_FALSE(Shown("Reward"));
  EXPECT_EQ(Stored(keys::UnpaidReward), 0);
  EXPECT_TRUE(t->log().Contains(engine::LogLevel::Warning, "cannot be offered again"));
  EXPECT_NE(Station(), nullptr);
}

TEST_F(JobRun, ThePlanesTriggerSphereStaysOnThePlaneBody) {
  StartCareer();
  const auto& sphere = *Comp<game::LevelHandler>("Plane").sphereCollider;
  EXPECT_EQ(sphere.center, Body().transform().localPosition());
  TakeJob(CoinJob(kTo, 10000, 300));  // the body is put at the flight spawn point
  Frames(2);
  EXPECT_EQ(sphere.center, Body().transform().localPosition());
  EXPECT_GT(glm::length(sphere.center), 100.f);
}

TEST_F(JobRun, ALevelMissionLeavesTheCareerIdle) {
  Boot();
  StoreMenuChoice();
  engine().settings().SetInt(keys::MissionTypeGame, 1);
  engine().settings().SetInt(keys::CurrentMission, 0);
  game::Mission m;
  m.pathIndex = 1;
  engine().saves().Save(game::SaveSystem::MissionEntry(0), m);
  Fly();
  EXPECT_EQ(Station(), nullptr);
  EXPECT_EQ(DeliveryPoint(), nullptr);
  EXPECT_TRUE(Jobs().missionParameters.empty());
}

}  // namespace
}  // namespace career_tests

// Level missions end to end: a row started from the menu flies its course in the real flight
// scene, the rings count on the HUD, the finish opens the reward dialog and the next mission,
// the reward is taken (or doubled first), the next flight flies the next mission, the last
// one returns to the menu, and a countdown that runs out fails the mission until it is flown
// again.
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "tests/game/missions/LevelMissions.h"

namespace mission_tests {
namespace {

using engine::services::testing::RewardedOutcome;

class LevelFlight : public LevelMissions {
 protected:
  int Coins() { return Key(keys::PlayerCoins); }
  float TimeScale() { return rt().time().timeScale; }
  int Exp() { return Key(keys::PlayerExp); }
  int CourseOf(int k) { return Entry(k).pathIndex; }
  std::string Goals() { return Label("LevelGoals/CurrentGoals"); }
  // Runs frames until the flight scene in use has been replaced by the scene buildIndex.
  bool SceneReplacedBy(int buildIndex) {
    const engine::Ref<game::InGameUIHandler> old(&Hud());
    for (int i = 0; i < 100 && old; ++i) Frames(1);
    return !old && AwaitScene(buildIndex);
  }
  ProgressionEvent Completed(int k) {
    return {ProgressionStatus::Complete, {"USER_FLOW", "LEVELS", "LEVEL_" + std::to_string(k)}, {}};
  }
};

TEST_F(LevelFlight, StartingARowRemovesTheBannerStoresItsMissionAndFliesItsCourse) {
  OpenMenuAndGenerate();
  game::Mission open = Entry(3);
  open.isLocked = false;
  Store(3, open);
  Handler().Initialize();
  ads->ClearCalls();

  ASSERT_TRUE(StartButton(3).Click());
  // At once, while the menu is still up.
  EXPECT_EQ(ads->Calls(), (std::vector<std::string>{"DestroyBanner()"}));
  EXPECT_EQ(Key(keys::MissionIndex), 3);
  EXPECT_EQ(Key(keys::MissionTypeGame), 1);
  EXPECT_EQ(rt().activeScene().buildIndex(), kMenuScene);

  ASSERT_TRUE(AwaitScene(kFlightScene));
  const int course = CourseOf(3);
  ASSERT_NE(Find("LevelSpawn/Mission" + std::to_string(course)), nullptr);
  for (int other = 1; other <= 5; ++other) {
    if (other == course) continue;
    EXPECT_EQ(Find("LevelSpawn/Mission" + std::to_string(other)), nullptr) << other;
  }
  EXPECT_TRUE(Shown("LevelGoals"));
  EXPECT_EQ(Goals(), "0 / 8");
  EXPECT_TRUE(Countdown().updateTime);
  EXPECT_FALSE(Shown("LevelFail"));
  // Behind the spawn point, facing along the course.
  const engine::Vec3 spawn = Obj("LevelSpawn").transform().position();
  EXPECT_LT(Body().transform().position().z, spawn.z);
}

TEST_F(LevelFlight, FlyingTheFirstMissionAndTakingTheRewardOpensAndFliesTheSecond) {
  OpenMenuAndGenerate();
  const game::Mission first = Entry(0);
  ASSERT_TRUE(StartRow(0));
  const int coins = Coins(), exp = Exp();
  const int course = CourseOf(0);

  FlyTheRings(course);
  EXPECT_EQ(Hud().goalsCount, kRings);
  EXPECT_EQ(Goals(), "8 / 8");
  EXPECT_FALSE(Shown("MissionReward"));
  analytics->Clear();

  FlyIntoTheFinish(course);
  EXPECT_TRUE(Shown("MissionReward"));
  EXPECT_FALSE(Shown("Controls"));
  EXPECT_FALSE(Shown("LevelGoals"));
  EXPECT_EQ(Label(kCoinLabel), std::to_string(2 * first.rewardCoin));
  EXPECT_EQ(Label(kExpLabel), std::to_string(2 * first.rewardExp));
  EXPECT_EQ(Label(kOfferButton + "/Caption"), std::to_string(4 * first.rewardCoin));
  EXPECT_EQ(EventsWith("LEVELS"), (std::vector<ProgressionEvent>{Completed(0)}));
  EXPECT_FALSE(Finish(course).activeSelf());
  // The next mission is open and next to fly; the list's stored rewards are unchanged.
  EXPECT_FALSE(Entry(1).isLocked);
  EXPECT_EQ(Entry(0), first);
  EXPECT_EQ(Key(keys::MissionIndex), 1);
  EXPECT_EQ(Key(keys::LastMission), 0);
  // The first mission never asks for a rating.
  EXPECT_FALSE(Shown("RateUs"));
  EXPECT_EQ(Key(keys::RateUs), 0);
  // The countdown stopped with the goal counter.
  const float left = Countdown().currentTime;
  Frames(30);
  EXPECT_FLOAT_EQ(Countdown().currentTime, left);

  Click(kTake);
  EXPECT_EQ(Coins() - coins, 2 * first.rewardCoin);
  EXPECT_EQ(Exp() - exp, 2 * first.rewardExp);
  ASSERT_TRUE(SceneReplacedBy(kFlightScene));
  EXPECT_NE(Find("LevelSpawn/Mission" + std::to_string(CourseOf(1))), nullptr);
  EXPECT_EQ(Goals(), "0 / 8");
  EXPECT_EQ(analytics->Events().back(),
            (ProgressionEvent{ProgressionStatus::Start, {"USER_FLOW", "LEVELS", "LEVEL_1"}, {}}));
}

TEST_F(LevelFlight, DoublingTheRewardAfterAnAdvertisementThenTakingPaysTwiceTheCoins) {
  OpenMenuAndGenerate();
  const game::Mission first = Entry(0);
  ASSERT_TRUE(StartRow(0));
  const int coins = Coins(), exp = Exp();
  FlyTheCourse(CourseOf(0));
  ads->SetRewardedOutcome(RewardedOutcome::Completes);
  Click(kOfferButton);
  Frames(3);
  EXPECT_EQ(Label(kCoinLabel), std::to_string(4 * first.rewardCoin));
  EXPECT_FALSE(Shown(kOffer));
  EXPECT_EQ(Coins() - coins, 2 * first.rewardCoin);

  Click(kTake);
  EXPECT_EQ(Coins() - coins, 4 * first.rewardCoin);
  EXPECT_EQ(Exp() - exp, 2 * first.rewardExp);
  EXPECT_TRUE(SceneReplacedBy(kFlightScene));
}

TEST_F(LevelFlight, TheFinishFiresOnceAndOnlyForThePlane) {
  OpenMenuAndGenerate();
  ASSERT_TRUE(StartRow(0));
  const int course = CourseOf(0);
  // Something that is not the plane flies through first.
  engine::GameObject& crate = engine::GameObject::Create("Crate");
  crate.transform().SetPosition(Finish(course).transform().position());
  crate.AddComponent<engine::SphereCollider>();
  crate.AddComponent<engine::Rigidbody>().SetUseGravity(false);
  Steps(3);
  EXPECT_FALSE(Shown("MissionReward"));
  EXPECT_TRUE(Finish(course).activeSelf());
  engine::Destroy(&crate);
  analytics->Clear();

  FlyIntoTheFinish(course);
  PlaceBody(Ring(course, 1).transform().position() - engine::Vec3(0, 0, 100));
  FlyIntoTheFinish(course);
  EXPECT_EQ(EventsWith("LEVELS"), (std::vector<ProgressionEvent>{Completed(0)}));
  EXPECT_EQ(Key(keys::MissionIndex), 1);
  EXPECT_EQ(t->log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(LevelFlight, TheSecondMissionDoneAsksForARatingOnce) {
  OpenMenuAndGenerate();
  FlyMission(1);
  FlyTheCourse(CourseOf(1));
  EXPECT_TRUE(Shown("RateUs"));
  EXPECT_EQ(Key(keys::RateUs), 1);
  EXPECT_EQ(Key(keys::MissionIndex), 2);

  FlyMission(2);
  FlyTheCourse(CourseOf(2));
  EXPECT_FALSE(Shown("RateUs"));
  EXPECT_EQ(Key(keys::MissionIndex), 3);
}

TEST_F(LevelFlight, ReplayingAnEarlierMissionMakesTheOneAfterItNextEvenWithLaterOnesOpen) {
  OpenMenuAndGenerate();
  for (int k = 1; k <= 5; ++k) {
    game::Mission m = Entry(k);
    m.isLocked = false;
    Store(k, m);
  }
  FlyMission(2);
  FlyTheCourse(CourseOf(2));
  EXPECT_EQ(Key(keys::MissionIndex), 3);
  EXPECT_EQ(Key(keys::LastMission), 0);
  for (int k = 0; k <= 5; ++k) EXPECT_FALSE(Entry(k).isLocked) << k;
  EXPECT_TRUE(Entry(6).isLocked);
}

TEST_F(LevelFlight, TheLastMissionDoneReturnsToTheMenuAndKeepsItsIndex) {
  OpenMenuAndGenerate();
  const game::Mission last = Entry(19);
  FlyMission(19);
  const int coins = Coins();
  FlyTheCourse(CourseOf(19));
  EXPECT_TRUE(Shown("MissionReward"));
  EXPECT_EQ(Key(keys::LastMission), 1);
  EXPECT_EQ(Key(keys::MissionIndex), 19);
  EXPECT_EQ(EventsWith("LEVELS").back(), Completed(19));

  Click(kTake);
  EXPECT_EQ(Coins() - coins, 2 * last.rewardCoin);
  ASSERT_TRUE(SceneReplacedBy(kMenuScene));
}

TEST_F(LevelFlight, AMissionWhoseSuccessorIsUnreadableEndsTheChainThere) {
  OpenMenuAndGenerate();
  engine().saves().SaveJson("Mission5", "spoiled");
  FlyMission(4);
  FlyTheCourse(CourseOf(4));
  EXPECT_EQ(Key(keys::LastMission), 1);
  EXPECT_EQ(Key(keys::MissionIndex), 4);
  EXPECT_EQ(t->log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(LevelFlight, TheCountdownRunningOutFailsTheMissionUntilItIsFlownAgain) {
  OpenMenuAndGenerate();
  ASSERT_TRUE(StartRow(0));
  const int course = CourseOf(0);
  FlyTheRings(course);
  Countdown().currentTime = 0.3f;  // most of the time limit spent
  analytics->Clear();
  Frames(20);
  EXPECT_TRUE(Shown("LevelFail"));
  EXPECT_FLOAT_EQ(TimeScale(), 0.f);
  EXPECT_EQ(Label(kCountdown + "/TimeLeft"), "00:00");
  // The game stands still: no physics, and the finish is not reached.
  const long long steps = rt().time().fixedStepCount;
  Frames(20);
  EXPECT_EQ(rt().time().fixedStepCount, steps);
  EXPECT_TRUE(analytics->Events().empty());

  Click(kRetry);
  EXPECT_EQ(analytics->Events().front(),
            (ProgressionEvent{ProgressionStatus::Fail, {"USER_FLOW", "LEVELS", "LEVEL_0"}, {}}));
  EXPECT_FLOAT_EQ(TimeScale(), 1.f);
  EXPECT_FALSE(Shown("LevelFail"));
  ASSERT_TRUE(SceneReplacedBy(kFlightScene));
  // The same mission from the start: its course, no rings counted, the whole time again.
  EXPECT_EQ(Key(keys::MissionIndex), 0);
  EXPECT_TRUE(Entry(1).isLocked);
  EXPECT_NE(Find("LevelSpawn/Mission" + std::to_string(course)), nullptr);
  EXPECT_EQ(Goals(), "0 / 8");
  EXPECT_GT(Countdown().currentTime, 119.f);
  EXPECT_FALSE(Shown("LevelFail"));
}

// A level mission has no jobs: the HUD's destination line names the mission flown, as the list
// does, with no destination and no note on where the jobs are.
TEST_F(LevelFlight, TheDestinationLineNamesTheMission) {
  OpenMenuAndGenerate();
  ASSERT_TRUE(StartRow(0));
  for (const char* piece : {"Info/DestinationCaption", "Info/Destination"})
    EXPECT_FALSE(Obj("Canvas/HUD/" + std::string(piece)).activeInHierarchy()) << piece;
  EXPECT_TRUE(Obj("Canvas/HUD/Info/NoJob").activeInHierarchy());
  EXPECT_EQ(Label("Info/NoJob"), "Level 1");
  FlyMission(2);
  EXPECT_EQ(Label("Info/NoJob"), "Level 3");
  EXPECT_TRUE(Obj("Canvas/HUD/Info/NoJob").activeInHierarchy());
}

// The career's own pieces of the HUD (its seatbelt bonus, the gear and brakes of its runways, the
// distance to a job's destination) show in the career and not in a level mission, through pause
// and the world map too; what both flights use shows in both. The readouts' background ends under
// the last row shown, with the margin it has in the career.
TEST_F(LevelFlight, TheHudShowsTheCareersOwnPiecesOnlyInTheCareer) {
  const std::vector<std::string> careerOnly{"Seatbelt", "Controls/Systems/Gear", "Controls/Systems/Brakes",
                                            "Panel/DistanceCaption", "Panel/Distance"};
  const std::vector<std::string> both{
      "Panel/Power", "Panel/Ground", "Controls/Systems/Lights", "Controls/Systems/Camera", "Controls/Map",
      "Pause",       "Info/Coins"};
  const auto expectShown = [&](const std::vector<std::string>& pieces, bool shown, const char* flight) {
    for (const auto& piece : pieces)
      EXPECT_EQ(Obj("Canvas/HUD/" + piece).activeInHierarchy(), shown) << flight << ": " << piece;
  };
  const auto bottomOf = [&](const std::string& piece) {
    const auto& r = Comp<engine::UIRect>("Canvas/HUD/" + piece);
    return r.pivot.y * r.sizeDelta.y - r.anchoredPosition.y;
  };
  const auto panelHeight = [&] { return Comp<engine::UIRect>("Canvas/HUD/Panel").sizeDelta.y; };

  StoreMenuChoice();
  Fly();
  Hud().PromptMissions();  // a job: the distance's row comes with its guide line
  Hud().SelectMission(0);
  Frames(2);
  expectShown(careerOnly, true, "career");
  expectShown(both, true, "career");
  const float margin = panelHeight() - bottomOf("Panel/Distance");
  EXPECT_GT(margin, 0.f);

  OpenMenuAndGenerate();
  ASSERT_TRUE(StartRow(0));
  expectShown(careerOnly, false, "level");
  expectShown(both, true, "level");
  EXPECT_FLOAT_EQ(panelHeight(), bottomOf("Panel/Ground") + margin);
  Hud().OnPause();
  Hud().OnResume();
  Hud().OnWorldMapEnable();
  Hud().OnWorldMapResume();
  Frames(1);
  expectShown(careerOnly, false, "level, after pause and map");
  expectShown(both, true, "level, after pause and map");
}

// A first flight: the clock holds while the pilot chooses the controls and reads the hints, and
// counts from the moment they can fly.
TEST_F(LevelFlight, TheClockHoldsWhileTheFirstFlightsControlsAndHintsAreUp) {
  OpenMenuAndGenerate();
  engine().settings().SetString(keys::INPUT, "");
  engine().settings().SetInt(game::options::FirstFlightHintsShown, 0);
  ASSERT_TRUE(StartRow(0));
  const float limit = Countdown().startTime;
  Frames(120);
  ASSERT_TRUE(Shown("InputSelectionWindow"));
  EXPECT_FLOAT_EQ(TimeScale(), 1.f);
  EXPECT_EQ(Countdown().currentTime, limit) << "the clock ran while the controls were chosen";
  Click("InputSelectionWindow/Card/UseKeys");
  Frames(120);
  ASSERT_TRUE(Shown("FirstFlightHints"));
  EXPECT_EQ(Countdown().currentTime, limit) << "the clock ran while the hints were up";
  Click("FirstFlightHints/Card/GotIt");
  Frames(60);
  EXPECT_LT(Countdown().currentTime, limit);
  EXPECT_GT(Countdown().currentTime, limit - 2.f);
}

// A level mission starts in the air: the plane waits there, engine and attitude too, while the
// first flight's controls and hints are up, and flies on from that point once they are closed.
TEST_F(LevelFlight, ThePlaneWaitsInTheAirWhileTheFirstFlightsControlsAndHintsAreUp) {
  OpenMenuAndGenerate();
  engine().settings().SetString(keys::INPUT, "");
  engine().settings().SetInt(game::options::FirstFlightHintsShown, 0);
  ASSERT_TRUE(StartRow(0));
  const engine::Vec3 start = Body().transform().position();
  const engine::Quat attitude = Body().transform().rotation();
  const auto standsStill = [&](const char* window) {
    ASSERT_TRUE(Shown(window));
    Frames(120);
    EXPECT_LT(glm::length(Body().transform().position() - start), 1e-3f)
        << "the plane moved under " << window;
    EXPECT_GT(glm::dot(Body().transform().rotation(), attitude), 0.99999f)
        << "the plane turned under " << window;
    EXPECT_EQ(FC().speedOPlane, 0.f) << "the engine ran up under " << window;
  };
  standsStill("InputSelectionWindow");
  Click("InputSelectionWindow/Card/UseKeys");
  Frames(1);
  standsStill("FirstFlightHints");
  // The hints speak of the mission's own goal; a level mission has no jobs.
  const std::string hints = Label("FirstFlightHints/Card/Body");
  EXPECT_NE(hints.find("fly through all 8"), std::string::npos) << hints;
  EXPECT_EQ(hints.find("jobs"), std::string::npos) << hints;
  Click("FirstFlightHints/Card/GotIt");
  Frames(60);
  EXPECT_GT(glm::length(Body().transform().position() - start), 1.f) << "the plane did not fly on";
  EXPECT_FALSE(FC().rigidBody->isKinematic);
}

}  // namespace
}  // namespace mission_tests

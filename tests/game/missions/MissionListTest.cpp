// The chain of level missions in the menu: generated within its reward ranges with only the
// first open, listed row by row with the stored rewards, rebuilt without duplicates, and
// repaired when the saved games lost or spoiled entries.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/runtime/Random.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/missions/LevelMissions.h"

namespace mission_tests {
namespace {

// The lower ends of mission i's ranges; each range is as wide as its base.
float CoinLow(int i) {
  return 7500.f + static_cast<float>(7500 * (i + 1)) * 0.2f;
}
float ExpLow(int i) {
  return 100.f + static_cast<float>(100 * (i + 1)) * 0.2f;
}

TEST_F(LevelMissions, GeneratesTwentyMissionsWithinTheirRangesAndOnlyTheFirstOpen) {
  OpenMenu();
  Handler().GenerateData();
  std::set<int> courses;
  for (int i = 0; i < kMissions; ++i) {
    SCOPED_TRACE(i);
    const game::Mission m = Entry(i);
    EXPECT_GE(m.pathIndex, 1);
    EXPECT_LE(m.pathIndex, 5);
    courses.insert(m.pathIndex);
    EXPECT_GE(m.rewardCoin, static_cast<int>(CoinLow(i)));
    EXPECT_LE(m.rewardCoin, static_cast<int>(CoinLow(i) + 7500.f));
    EXPECT_GE(m.rewardExp, static_cast<int>(ExpLow(i)));
    EXPECT_LE(m.rewardExp, static_cast<int>(ExpLow(i) + 100.f));
    EXPECT_EQ(m.isLocked, i != 0);
  }
  EXPECT_GT(courses.size(), 1u);  // the course is drawn, not fixed
  EXPECT_FALSE(engine().saves().Has(game::SaveSystem::MissionEntry(kMissions)));
  // The ends quoted for the chain: mission 1, 2, 10 and 20.
  EXPECT_FLOAT_EQ(CoinLow(0), 9000.f);
  EXPECT_FLOAT_EQ(CoinLow(1), 10500.f);
  EXPECT_FLOAT_EQ(CoinLow(9), 22500.f);
  EXPECT_FLOAT_EQ(CoinLow(19) + 7500.f, 45000.f);
  EXPECT_FLOAT_EQ(ExpLow(19) + 100.f, 600.f);
}

TEST_F(LevelMissions, DrawsCourseCoinsAndExperienceInThatOrderMissionAfterMission) {
  OpenMenu();
  rt().random().Seed(99);
  Handler().GenerateData();
  engine::Random same;
  same.Seed(99);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const int path = same.Range(1, 6);
    const int coins = static_cast<int>(same.Range(CoinLow(i), CoinLow(i) + 7500.f));
    const int exp = static_cast<int>(same.Range(ExpLow(i), ExpLow(i) + 100.f));
    EXPECT_EQ(Entry(i), (game::Mission{path, coins, exp, i != 0}));
  }
}

TEST_F(LevelMissions, EveryMenuStartBeforeTheFirstPlaneGeneratesTheChainAnew) {
  OpenMenuAndGenerate();
  game::Mission opened = Entry(4);
  opened.isLocked = false;
  Store(4, opened);
  const game::Mission first = Entry(0);
  OpenMenuAndGenerate();
  EXPECT_TRUE(Entry(4).isLocked);
  EXPECT_NE(Entry(0), first);
}

TEST_F(LevelMissions, TheListShowsEachMissionWithItsStoredRewardsAndLocksAllButTheFirst) {
  OpenMenu();
  Handler().GenerateData();
  game::Mission big = Entry(2);
  big.rewardCoin = 1234567;  // plain digits on the list, no grouping
  Store(2, big);
  Handler().Initialize();
  ASSERT_EQ(Handler().Rows().size(), static_cast<size_t>(kMissions));
  for (int k = 0; k < kMissions; ++k) {
    SCOPED_TRACE(k);
    game::MissionSetup& row = Row(k);
    EXPECT_EQ(row.gameObject().name(), "MissionRow" + std::to_string(k));
    EXPECT_EQ(row.missionIndex, k);
    EXPECT_EQ(row.Name->text, "Level " + std::to_string(k + 1));
    EXPECT_EQ(row.RewardCoin->text, std::to_string(Entry(k).rewardCoin));
    EXPECT_EQ(row.RewardExp->text, std::to_string(Entry(k).rewardExp));
    EXPECT_EQ(RowOpen(k), k == 0);
    EXPECT_EQ(RowLocked(k), k != 0);
  }
  EXPECT_EQ(Row(2).RewardCoin->text, "1234567");
}

TEST_F(LevelMissions, TheRowsAreLaidOutInAGridOfFourColumns) {
  OpenMenuAndGenerate();
  auto at = [this](int k) { return Comp<engine::UIRect>(RowPath(k)).anchoredPosition; };
  const engine::Vec2 size = Comp<engine::UIRect>(RowPath(0)).sizeDelta;
  EXPECT_EQ(at(0), engine::Vec2(0.f, 0.f));
  EXPECT_EQ(at(1), engine::Vec2(size.x + 16.f, 0.f));
  EXPECT_EQ(at(3).y, 0.f);
  EXPECT_EQ(at(4), engine::Vec2(0.f, -(size.y + 16.f)));
  EXPECT_EQ(at(19), engine::Vec2(3 * (size.x + 16.f), -4 * (size.y + 16.f)));
}

TEST_F(LevelMissions, ListingAgainReplacesTheRowsAndACountOfZeroListsNothing) {
  OpenMenuAndGenerate();
  const engine::Ref<game::MissionSetup> oldFirst(&Row(0));
  Handler().Initialize();
  Frames(1);
  EXPECT_FALSE(oldFirst);
  EXPECT_EQ(Obj(kWindow).children().size(), static_cast<size_t>(kMissions));

  Handler().missionCount = 0;
  Handler().Initialize();
  Frames(1);
  EXPECT_TRUE(Handler().Rows().empty());
  EXPECT_TRUE(Obj(kWindow).children().empty());
  Handler().DeployContent(-3);
  EXPECT_TRUE(Obj(kWindow).children().empty());
}

TEST_F(LevelMissions, ALockedRowHasNoStartButtonToPress) {
  OpenMenuAndGenerate();
  EXPECT_FALSE(StartRow(1));
  EXPECT_EQ(rt().activeScene().buildIndex(), kMenuScene);
}

// ---------------------------------------------------------------- damaged saved games

TEST_F(LevelMissions, MissingOrSpoiledEntriesAreGeneratedAnewWithOneWarningBeforeAnyRowIsMade) {
  OpenMenuAndGenerate();
  // Progress so far: missions 0 to 5 open.
  for (int k = 1; k <= 5; ++k) {
    game::Mission m = Entry(k);
    m.isLocked = false;
    Store(k, m);
  }
  const game::Mission kept = Entry(1);
  engine().saves().SaveJson("Mission4", "not a mission");  // not a record at all
  engine().saves().SaveJson("Mission7",
                            {{"pathIndex", 9}, {"rewardCoin", 1}});  // a course that does not exist
  engine().saves().SaveJson("Mission9", {{"pathIndex", 2.5}});       // a member of the wrong kind
  t->log().Clear();

  Handler().Initialize();
  const auto warnings = t->log().Texts(engine::LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Mission4, Mission7, Mission9"), std::string::npos) << warnings[0];
  EXPECT_EQ(t->log().Count(engine::LogLevel::Error), 0u);
  ASSERT_EQ(Handler().Rows().size(), static_cast<size_t>(kMissions));
  EXPECT_EQ(Entry(1), kept);  // good entries are left as they were
  for (int k : {4, 7, 9}) {
    SCOPED_TRACE(k);
    const game::Mission m = Entry(k);
    EXPECT_GE(m.pathIndex, 1);
    EXPECT_LE(m.pathIndex, 5);
    EXPECT_GE(m.rewardCoin, static_cast<int>(CoinLow(k)));
    EXPECT_EQ(Row(k).RewardCoin->text, std::to_string(m.rewardCoin));
  }
  // Mission 5 was open, so the one before it had been completed: 4 comes back open.
  EXPECT_FALSE(Entry(4).isLocked);
  EXPECT_TRUE(RowOpen(4));
  EXPECT_TRUE(Entry(7).isLocked);
  EXPECT_TRUE(Entry(9).isLocked);

  // Repaired once: the next listing has nothing to say.
  t->log().Clear();
  Handler().Initialize();
  EXPECT_EQ(t->log().Count(engine::LogLevel::Warning), 0u);
}

TEST_F(LevelMissions, AMenuWhoseMissionsWereNeverStoredListsAFreshChain) {
  // A profile whose first plane was bought before the chain existed: the menu generates no
  // missions for a player who has played, and none were ever stored. The menu's own list
  // repairs the chain as the scene starts (one warning); listing again finds it stored.
  engine().settings().SetInt(keys::FirstGame, 1);
  t->log().Clear();
  OpenMenu();
  Handler().Initialize();
  ASSERT_EQ(Handler().Rows().size(), static_cast<size_t>(kMissions));
  const auto warnings = t->log().Texts(engine::LogLevel::Warning);
  EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                          [](const std::string& w) { return w.find("Level missions") != std::string::npos; }),
            1);
  EXPECT_TRUE(RowOpen(0));
  for (int k = 1; k < kMissions; ++k) EXPECT_TRUE(RowLocked(k)) << k;
}

TEST_F(LevelMissions, AnUnreadableSaveGameFileGivesAFreshChainOnTheNextStart) {
  testing_support::TempFolder device;  // one device, two runs of the game
  Boot(device.path());
  OpenMenuAndGenerate();
  t.reset();
  for (const char* suffix : {"-wal", "-shm"})
    std::filesystem::remove(device.path() / ("savegames.db" + std::string(suffix)));
  game_tests::RawWrite(device.path() / "savegames.db", std::string(4096, '\x7f'));

  Boot(device.path());
  OpenMenu();
  Handler().Initialize();
  ASSERT_EQ(Handler().Rows().size(), static_cast<size_t>(kMissions));
  EXPECT_TRUE(RowOpen(0));
  EXPECT_TRUE(RowLocked(19));
  EXPECT_GE(Entry(19).rewardCoin, static_cast<int>(CoinLow(19)));
  t.reset();  // before the folder goes
}

}  // namespace
}  // namespace mission_tests

// The save records: the current-job file, the level-mission entries of the save-game store and
// the profile files no flow uses today.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/Files.h"
#include "engine/storage/SaveGameStore.h"
#include "engine/storage/StoreError.h"
#include "game/profile/SaveSystem.h"
#include "tests/game/GameTestSupport.h"

namespace game_tests {
namespace {

using game::MissionParameters;
using game::SaveSystem;

// The cargo count and the cash reward stay unset here. The exact text expected below shows both as
// 0, so this job also checks that untouched members are written.
MissionParameters PassengerJob() {
  MissionParameters m;
  m.destination = "Port Alder";
  m.type = "Passengers";
  m.passangers = 120;
  m.rewardType = "COIN";
  m.rewardCoin = 25000;
  m.rewardExp = 300;
  return m;
}

// Mirrors the passenger job with the other count and the other reward kind. Its JSON text must
// stay shorter than the passenger job's, because the replacement test needs a long text
// overwritten by a short one.
MissionParameters CargoJob() {
  MissionParameters m;
  m.destination = "Ny";
  m.type = "Cargo";
  m.cargo = 40;
  m.rewardType = "CASH";
  m.rewardCash = 900;
  m.rewardExp = 75;
  return m;
}

// The runtime is a member, so gtest builds a new one for each test before the body runs.
// SaveSystem's functions are static and take no runtime, which is why it has to be in place before
// the first call.
class CurrentJobFile : public testing::Test {
 protected:
  std::filesystem::path File() const { return t.dataFolder() / "CurrentMission.json"; }

  testing_support::TestRuntime t;
};

TEST_F(CurrentJobFile, IsOneCompactObjectWithTheMembersInOrder) {
  SaveSystem::SaveMission(PassengerJob());

  EXPECT_EQ(SaveSystem::CurrentMissionPath(), t.engine().persistentDataPath() + "/CurrentMission.json");
  // Compares the raw bytes rather than parsed JSON, so added whitespace, a changed member order or
  // a dropped zero member fails here.
  EXPECT_EQ(RawRead(File()), R"({"destination":"Port Alder","type":"Passengers","passangers":120,"cargo":0,)"
                             R"("rewardType":"COIN","rewardCoin":25000,"rewardCash":0,"rewardExp":300})");
}

TEST_F(CurrentJobFile, RoundTripsEveryField) {
  // Text that needs care in JSON (a non-ASCII letter, escaped quotes) together with both ends of
  // the 32-bit range. The unreadable cases further down hold the other side of that boundary:
  // -2147483649 is one below INT32_MIN.
  MissionParameters extremes;
  extremes.destination = "Ålesund \"Nord\"";
  extremes.type = "Cargo";
  extremes.passangers = INT32_MIN;
  extremes.cargo = INT32_MAX;
  extremes.rewardType = "CASH";
  extremes.rewardCoin = -1;
  extremes.rewardCash = 1;
  extremes.rewardExp = 0;
  // All four jobs go through the same file, so each pass also overwrites the one before. The last
  // job is default-built and must come back equal as well.
  for (const MissionParameters& job : {PassengerJob(), CargoJob(), extremes, MissionParameters{}}) {
    SCOPED_TRACE(job.destination);
    SaveSystem::SaveMission(job);
    EXPECT_EQ(SaveSystem::LoadMission(), job);
  }
}

TEST_F(CurrentJobFile, SecondSaveReplacesTheFirstCompletely) {
  SaveSystem::SaveMission(PassengerJob());  // the longer text
  SaveSystem::SaveMission(CargoJob());

  EXPECT_EQ(SaveSystem::LoadMission(), CargoJob());
  // Parsing alone would not describe what is on disk. The exact text shows that no tail of the
  // longer first job is left behind the closing brace.
  EXPECT_EQ(RawRead(File()), R"({"destination":"Ny","type":"Cargo","passangers":0,"cargo":40,)"
                             R"("rewardType":"CASH","rewardCoin":0,"rewardCash":900,"rewardExp":75})");
}

TEST_F(CurrentJobFile, EachLoadIsAFreshRecord) {
  SaveSystem::SaveMission(PassengerJob());
  MissionParameters loaded = SaveSystem::LoadMission();
  // The change is made to the loaded record and not saved, so the next load must still give the
  // stored 25000 coins.
  loaded.rewardCoin = 1;
  EXPECT_EQ(SaveSystem::LoadMission(), PassengerJob());
}

TEST_F(CurrentJobFile, SurvivesARestartOfTheApp) {
  // Declared ahead of both runtimes, so the folder outlives them. The two runtimes share it
  // instead of using the fixture's own data folder.
  testing_support::TempFolder data;
  {
    // The inner block ends this runtime before the second one opens the same folder, so the job
    // can reach the second only through what was stored.
    testing_support::TestRuntime first(DataIn(data.path()));
    SaveSystem::SaveMission(CargoJob());
  }
  testing_support::TestRuntime second(DataIn(data.path()));
  EXPECT_EQ(SaveSystem::LoadMission(), CargoJob());
}

TEST_F(CurrentJobFile, MissingFileIsAFileErrorNamingTheFile) {
  try {
    SaveSystem::LoadMission();
    // FAIL leaves the test at once. An exception of another type is not caught below, and gtest
    // reports it as a failure too.
    FAIL() << "LoadMission read a file that is not there";
  } catch (const engine::FileError& e) {
    EXPECT_EQ(e.file(), std::filesystem::path(SaveSystem::CurrentMissionPath()));
    EXPECT_NE(std::string(e.what()).find(SaveSystem::CurrentMissionPath()), std::string::npos) << e.what();
  }
}

// Content that is not a job: each must fail with SaveRecordError naming the file.
class UnreadableJob : public CurrentJobFile, public testing::WithParamInterface<const char*> {};

TEST_P(UnreadableJob, IsASaveRecordErrorNamingTheFile) {
  // Writes the text directly, bypassing SaveMission. The file therefore exists, and the failure
  // must come from its content, with a different error type than for a missing file.
  RawWrite(File(), GetParam());
  try {
    SaveSystem::LoadMission();
    FAIL() << "LoadMission accepted: " << GetParam();
  } catch (const game::SaveRecordError& e) {
    EXPECT_NE(std::string(e.what()).find(SaveSystem::CurrentMissionPath()), std::string::npos) << e.what();
  }
}

// The first cases are empty, cut off or followed by extra text, so they are not valid JSON. The
// array, the number and null parse but are not objects. The rest are objects with one member of
// the wrong type or range: 3000000000, for example, exceeds the 32-bit maximum of 2147483647.
INSTANTIATE_TEST_SUITE_P(Content, UnreadableJob,
                         testing::Values("", "{", "not json", R"({"destination":"A"} trailing)", "[1,2]",
                                         "42", "null", R"({"passangers":"many"})", R"({"destination":7})",
                                         // Counts are whole 32-bit numbers.
                                         R"({"passangers":2.5})", R"({"rewardCoin":1.5e300})",
                                         R"({"cargo":3000000000})", R"({"rewardExp":-2147483649})"));

// An absent member is accepted, unlike a member of the wrong type. The expected record starts from
// the default-built one, so the test follows the struct's defaults instead of repeating them.
TEST_F(CurrentJobFile, MissingMembersKeepTheirDefaults) {
  RawWrite(File(), R"({"destination":"Ny","rewardCoin":5})");
  MissionParameters expected;
  expected.destination = "Ny";
  expected.rewardCoin = 5;
  EXPECT_EQ(SaveSystem::LoadMission(), expected);
}

TEST(LevelMissionEntries, AreNamedByIndexWithoutLeadingZeros) {
  // Covers both sides of the step from one digit to two, 9 and 10, where padding would show.
  const struct {
    int index;
    const char* key;
  } cases[] = {{0, "Mission0"}, {1, "Mission1"}, {9, "Mission9"}, {10, "Mission10"}, {19, "Mission19"}};
  for (const auto& c : cases) EXPECT_EQ(SaveSystem::MissionEntry(c.index), c.key);
}

// Gives each index its own values, so mixed-up entries are noticed. For i = 7 the result is {3,
// 8000, 70, true}: 1 + 7 % 5, 1000 * 8, 10 * 7, and true because 7 is odd.
game::Mission LevelMission(int i) {
  return game::Mission{1 + i % 5, 1000 * (i + 1), 10 * i, i % 2 == 1};
}

TEST(LevelMissionEntries, TwentyRoundTripAndTheTwentyFirstIsMissing) {
  testing_support::TempFolder data;
  {
    testing_support::TestRuntime t(DataIn(data.path()));
    // Writes all twenty before reading any, so an entry that overwrote another, such as Mission1
    // and Mission10, would be found.
    for (int i = 0; i < 20; ++i)
      engine::saves().Save<game::Mission>(SaveSystem::MissionEntry(i), LevelMission(i));
    for (int i = 0; i < 20; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(engine::saves().Load<game::Mission>(SaveSystem::MissionEntry(i)), LevelMission(i));
    }
  }
  // The entries are read again on the next start.
  testing_support::TestRuntime t(DataIn(data.path()));
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(engine::saves().Load<game::Mission>(SaveSystem::MissionEntry(i)), LevelMission(i));
  }
  try {
    // Indices 0 to 19 were saved, so 20 is the first one absent. MissionEntry still builds its
    // name, and it is the store's lookup that must throw.
    engine::saves().Load<game::Mission>(SaveSystem::MissionEntry(20));
    FAIL() << "Mission20 was found";
  } catch (const engine::MissingSaveKeyError& e) {
    EXPECT_EQ(e.key(), "Mission20");
  }
}

TEST(LevelMissionEntries, SavingAgainReplacesTheEntry) {
  testing_support::TestRuntime t;
  engine::saves().Save<game::Mission>(SaveSystem::MissionEntry(3), game::Mission{2, 500, 50, true});
  // Differs from the first save in the last value alone, so reading false proves that the second
  // write won.
  engine::saves().Save<game::Mission>(SaveSystem::MissionEntry(3), game::Mission{2, 500, 50, false});
  EXPECT_FALSE(engine::saves().Load<game::Mission>(SaveSystem::MissionEntry(3)).isLocked);
}

TEST(LevelMissionEntries, AnEntryThatIsNotAMissionIsAnError) {
  testing_support::TestRuntime t;
  // nlohmann::json turns a braced list of name and value pairs into an object. The last two values
  // are therefore objects with one wrongly typed member: a fractional index, and a number where a
  // bool belongs.
  const nlohmann::json notMissions[] = {5,       nlohmann::json::array(), "Mission",
                                        nullptr, {{"pathIndex", 2.5}},    {{"isLocked", 1}}};
  for (const auto& value : notMissions) {
    SCOPED_TRACE(value.dump());
    // SaveJson stores the value as it is, without going through a Mission, so the error has to
    // arise in the typed Load.
    engine::saves().SaveJson(SaveSystem::MissionEntry(0), value);
    EXPECT_THROW(engine::saves().Load<game::Mission>(SaveSystem::MissionEntry(0)), engine::StoreError);
  }
}

TEST(ProfileFiles, PlayerDataRoundTripsWithoutADefaultPlane) {
  testing_support::TestRuntime t;
  // The arguments are coins, cash, experience and level, in that order. No plane name is passed,
  // so it must come back empty.
  SaveSystem::SavePlayerData(100000, -5, INT32_MAX, 3);

  EXPECT_TRUE(std::filesystem::exists(t.dataFolder() / "Currency.json"));
  const game::PlayerData p = SaveSystem::LoadPlayerData();
  EXPECT_EQ(p.currentCoin, 100000);
  EXPECT_EQ(p.currentCash, -5);
  EXPECT_EQ(p.currentExp, INT32_MAX);
  EXPECT_EQ(p.currentLvl, 3);
  EXPECT_EQ(p.defaultPlane, "");
}

TEST(ProfileFiles, SavePlanesAppendsToTheOwnedList) {
  testing_support::TestRuntime t;
  // PlaneRecord hands out a record that SavePlanes adds to and that can be assigned from outside.
  // It is emptied before and after, so planes from one test do not lead into another.
  SaveSystem::PlaneRecord() = {};

  SaveSystem::SavePlanes({"Wrenlet", "Bluewing"});
  // An empty list adds nothing and must not clear the earlier planes. The next call repeats
  // Wrenlet, which is kept as a duplicate.
  SaveSystem::SavePlanes({});
  SaveSystem::SavePlanes({"Wrenlet"});

  EXPECT_TRUE(std::filesystem::exists(t.dataFolder() / "OwnedPlanes.json"));
  const std::vector<std::string> expected = {"Wrenlet", "Bluewing", "Wrenlet"};
  EXPECT_EQ(SaveSystem::LoadPlanes(), expected);
  EXPECT_EQ(SaveSystem::PlaneRecord().ownedPlanes, expected);
  SaveSystem::PlaneRecord() = {};
}

TEST(ProfileFiles, UnreadableFilesAreErrorsNamingTheFile) {
  testing_support::TestRuntime t;
  const struct {
    const char* file;
    const char* content;
    // A plain function pointer is enough because the lambdas in the table capture nothing. It lets
    // one loop drive both loaders.
    void (*load)();
  } cases[] = {
      {"Currency.json", "{", [] { SaveSystem::LoadPlayerData(); }},
      {"Currency.json", "[]", [] { SaveSystem::LoadPlayerData(); }},
      {"Currency.json", R"({"currentCoin":1e10})", [] { SaveSystem::LoadPlayerData(); }},
      {"OwnedPlanes.json", "{", [] { SaveSystem::LoadPlanes(); }},
      {"OwnedPlanes.json", R"(["A",1])", [] { SaveSystem::LoadPlanes(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " holding " + c.content);
    RawWrite(t.dataFolder() / c.file, c.content);
    try {
      c.load();
      // Unlike FAIL, this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const game::SaveRecordError& e) {
      EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
    }
  }
}

TEST(ProfileRecords, InitializationRoundTripsWithItsNestedRecords) {
  game::Initialization in;
  in.isInitialized = true;
  in.player = {1, 2, 3, 4, "Wrenlet"};
  in.plane.ownedPlanes = {"Wrenlet", "Bluewing"};
  // Goes out through ordered_json and back through plain json, so the two sides share nothing but
  // the dumped text.
  const nlohmann::ordered_json written = in;

  const auto out = nlohmann::json::parse(written.dump()).get<game::Initialization>();
  EXPECT_TRUE(out.isInitialized);
  EXPECT_EQ(out.player.currentCoin, 1);
  EXPECT_EQ(out.player.currentLvl, 4);
  EXPECT_EQ(out.player.defaultPlane, "Wrenlet");
  EXPECT_EQ(out.plane.ownedPlanes, in.plane.ownedPlanes);
}

TEST(ProfileRecords, NestedRecordsOfTheWrongKindAreErrors) {
  for (const char* text : {R"({"player":5})", R"({"player":[]})", R"({"plane":"Wrenlet"})",
                           R"({"plane":{"ownedPlanes":"Wrenlet"}})", R"({"player":{"currentLvl":1e12}})"}) {
    SCOPED_TRACE(text);
    // There is no file at this level, so the JSON library's own exception type is expected here
    // rather than SaveRecordError.
    EXPECT_THROW(nlohmann::json::parse(text).get<game::Initialization>(), nlohmann::json::exception);
  }
}

}  // namespace
}  // namespace game_tests

// The stored-key catalogue. The key names are on the players' devices, so each constant must
// keep its exact text, and the catalogue must list each key once.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "game/profile/StoredKeys.h"

namespace game_tests {
namespace {

namespace keys = game::keys;
using keys::KeyType;

// One expected catalogue row. The constant and its text are written separately, so editing the
// text behind a constant fails the test instead of silently changing the key that is looked up.
struct FixedKey {
  std::string_view constant;
  const char* stored;  // the text on the devices
  KeyType type;
  // The catalogue keeps the value of an absent key as text, so numeric keys have "0" here and
  // string keys an empty text.
  const char* absent;
};

// A new fixed key needs a row here as well as in the catalogue, since the tests below compare the
// two in both directions.
const FixedKey kFixedKeys[] = {
    {keys::init, "init", KeyType::Int, "0"},
    {keys::PlayerCoins, "PlayerCoins", KeyType::Int, "0"},
    {keys::PlayerCash, "PlayerCash", KeyType::Int, "0"},
    {keys::PlayerExp, "PlayerExp", KeyType::Int, "0"},
    {keys::PlayerLevel, "PlayerLevel", KeyType::Int, "0"},
    {keys::SelectedPlane, "SelectedPlane", KeyType::String, ""},
    {keys::FirstGame, "FirstGame", KeyType::Int, "0"},
    {keys::MissionTypeGame, "MissionTypeGame", KeyType::Int, "0"},
    {keys::OriginCity, "OriginCity", KeyType::String, ""},
    {keys::CurrentMission, "CurrentMission", KeyType::Int, "0"},
    {keys::UnpaidReward, "UnpaidReward", KeyType::Int, "0"},
    {keys::MISSION_ATTEMPTS, "MISSION_ATTEMPTS", KeyType::Int, "0"},
    {keys::OPEN_WORLD_ATTEMPTS, "OPEN_WORLD_ATTEMPTS", KeyType::Int, "0"},
    {keys::LEVELS_ATTEMPTS, "LEVELS_ATTEMPTS", KeyType::Int, "0"},
    {keys::MissionIndex, "MissionIndex", KeyType::Int, "0"},
    {keys::LastMission, "LastMission", KeyType::Int, "0"},
    {keys::RateUs, "RateUs", KeyType::Int, "0"},
    {keys::UserRatedUs, "UserRatedUs", KeyType::Int, "0"},
    {keys::RateUs_AppStore, "RateUs_AppStore", KeyType::Int, "0"},
    {keys::INPUT, "INPUT", KeyType::String, ""},
    {keys::OnResume, "OnResume", KeyType::Int, "0"},
    {keys::PlaneX, "PlaneX", KeyType::Float, "0"},
    {keys::PlaneY, "PlaneY", KeyType::Float, "0"},
    {keys::PlaneZ, "PlaneZ", KeyType::Float, "0"},
    {keys::EngineLevel, "EngineLevel", KeyType::Float, "0"},
    {keys::BonusCoef, "BonusCoef", KeyType::Float, "0"},
};

TEST(StoredKeys, EveryFixedKeyIsListedExactlyOnceWithItsTypeAndAbsentValue) {
  std::map<std::string_view, int> seen;
  for (const auto& info : keys::Catalogue()) ++seen[info.key];
  for (const auto& k : kFixedKeys) {
    SCOPED_TRACE(k.stored);
    EXPECT_EQ(k.constant, k.stored);
    // The map's operator[] inserts 0 for a key it has not seen, so a key missing from the
    // catalogue fails as 0 against 1, and one listed twice as 2.
    EXPECT_EQ(seen[k.constant], 1);
    for (const auto& info : keys::Catalogue()) {
      if (info.key != k.constant) continue;
      EXPECT_EQ(info.type, k.type);
      EXPECT_EQ(info.absent, k.absent);
      EXPECT_FALSE(info.meaning.empty());
    }
  }
}

TEST(StoredKeys, CatalogueHasNoDuplicatesAndNothingUnknown) {
  std::set<std::string_view> fixed;
  for (const auto& k : kFixedKeys) fixed.insert(k.constant);
  // The keys built at run time appear as patterns.
  const std::set<std::string_view> patterns = {"Plane_<i>", "<plane name>", "<plane name>MissionProgression"};

  std::set<std::string_view> listed;
  for (const auto& info : keys::Catalogue()) {
    // insert reports false in second when the key is already in the set, which is how a duplicate
    // is found.
    EXPECT_TRUE(listed.insert(info.key).second) << "listed twice: " << info.key;
    EXPECT_TRUE(fixed.count(info.key) == 1 || patterns.count(info.key) == 1) << "unknown key " << info.key;
  }
  // The loop has checked that each listed key is known, so equal sizes mean that none is missing:
  // 26 fixed keys and 3 patterns make 29.
  EXPECT_EQ(listed.size(), fixed.size() + patterns.size());
}

// The ownership key is the bare plane name, so it shares one name space with the fixed keys. An
// empty plane name is not rejected and leaves just the suffix.
TEST(StoredKeys, BuiltKeys) {
  const struct {
    std::string built;
    const char* expected;
  } cases[] = {
      {keys::PlaneEntry(0), "Plane_0"},
      {keys::PlaneEntry(7), "Plane_7"},
      {keys::PlaneEntry(12), "Plane_12"},
      {keys::Ownership("Bluewing"), "Bluewing"},
      {keys::MissionProgression("Bluewing"), "BluewingMissionProgression"},
      {keys::MissionProgression(""), "MissionProgression"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
}

}  // namespace
}  // namespace game_tests

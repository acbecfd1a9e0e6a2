// The first-run routine: the starting profile and the plane catalogue, written once per
// installation.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/storage/SettingsStore.h"
#include "game/planes/PlaneParameters.h"
#include "game/profile/Initializer.h"
#include "game/profile/StoredKeys.h"
#include "tests/game/GameTestSupport.h"

namespace game_tests {
namespace {

namespace keys = game::keys;
using game::Initializer;

// Number of consecutive "Plane_" entries from 0.
int CatalogueSize(const engine::SettingsStore& store) {
  // Stops at the first missing number, so entries behind a gap are not counted. The catalogue has
  // to be written without gaps.
  int n = 0;
  while (store.HasKey(keys::PlaneEntry(n))) ++n;
  return n;
}

TEST(FirstRun, WritesTheStartingProfileOnce) {
  testing_support::TestRuntime t;
  auto& store = engine::settings();
  // Before the routine a job would count as in progress: "CurrentMission" reads 0.
  EXPECT_EQ(store.GetInt(keys::CurrentMission), 0);

  // The result says whether this call did the work: true on the first run, false once the profile
  // is there.
  EXPECT_TRUE(Initializer::InitializeStoredKeys());

  const struct {
    std::string_view key;
    int value;
  } expected[] = {
      {keys::PlayerCoins, 100000}, {keys::PlayerCash, 5000},   {keys::PlayerLevel, 1},
      {keys::PlayerExp, 0},        {keys::CurrentMission, -1}, {keys::init, 1},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(std::string(e.key));
    EXPECT_TRUE(store.HasKey(e.key));
    // The fallback INT_MIN is none of the expected values, so an absent key cannot pass for a
    // stored one. This matters most for the experience, whose starting value of 0 is also what an
    // absent key normally reads as.
    EXPECT_EQ(store.GetInt(e.key, INT_MIN), e.value);
  }
  // No plane is owned yet.
  EXPECT_EQ(store.GetInt(keys::FirstGame), 0);
}

TEST(FirstRun, SecondCallWritesNothingEvenAfterTheBalancesChanged) {
  testing_support::TestRuntime t;
  auto& store = engine::settings();
  ASSERT_TRUE(Initializer::InitializeStoredKeys());
  // Each value differs from the one the first run writes, so a second run that rewrote even one of
  // them would show.
  store.SetInt(keys::PlayerCoins, 7);
  store.SetInt(keys::PlayerCash, 3);
  store.SetInt(keys::PlayerLevel, 9);
  store.SetInt(keys::PlayerExp, 555);
  store.SetInt(keys::CurrentMission, 2);
  store.SetString(keys::PlaneEntry(0), "Renamed");
  // Selecting a plane after the first run sets a trap: a second run that did its work would write
  // the mission progression of "Bluewing", and the last check would find that key.
  store.SetString(keys::SelectedPlane, "Bluewing");

  EXPECT_FALSE(Initializer::InitializeStoredKeys());

  EXPECT_EQ(store.GetInt(keys::PlayerCoins), 7);
  EXPECT_EQ(store.GetInt(keys::PlayerCash), 3);
  EXPECT_EQ(store.GetInt(keys::PlayerLevel), 9);
  EXPECT_EQ(store.GetInt(keys::PlayerExp), 555);
  EXPECT_EQ(store.GetInt(keys::CurrentMission), 2);
  EXPECT_EQ(store.GetString(keys::PlaneEntry(0)), "Renamed");
  EXPECT_FALSE(store.HasKey(keys::MissionProgression("Bluewing")));
}

TEST(FirstRun, NextStartOfTheAppFindsTheProfileInitialised) {
  // Both runtimes keep their data in this folder. The inner block ends the first one before the
  // second opens the same store, as closing and restarting the app would.
  testing_support::TempFolder data;
  {
    testing_support::TestRuntime first(DataIn(data.path()));
    ASSERT_TRUE(Initializer::InitializeStoredKeys());
    engine::settings().SetInt(keys::PlayerCoins, 42);
  }
  testing_support::TestRuntime second(DataIn(data.path()));
  // The stored profile alone must stop the routine. Nothing is carried over in memory that the
  // second runtime could be relying on, and the 42 coins show that the balance was not reset.
  EXPECT_FALSE(Initializer::InitializeStoredKeys());
  EXPECT_EQ(engine::settings().GetInt(keys::PlayerCoins), 42);
  EXPECT_EQ(engine::settings().GetInt(keys::init), 1);
}

TEST(FirstRun, CatalogueIsOrderedByFallingCoinPrice) {
  // Path order (Alpha, Bravo, Charlie) is neither rising nor falling in price.
  ContentFolder content;
  // The prices 50000, 10000 and 250000 must give the order Charlie, Alpha, Bravo. Neither the path
  // order nor its reverse would pass.
  content.Write("Properties/Alpha-Engine", PlaneAsset(50000));
  content.Write("Properties/Bravo-Engine", PlaneAsset(10000));
  content.Write("Properties/Charlie-Engine", PlaneAsset(250000));
  testing_support::TestRuntime t(AssetsIn(content.root()));

  ASSERT_TRUE(Initializer::InitializeStoredKeys());

  auto& store = engine::settings();
  EXPECT_EQ(store.GetString(keys::PlaneEntry(0)), "Charlie");
  EXPECT_EQ(store.GetString(keys::PlaneEntry(1)), "Alpha");
  EXPECT_EQ(store.GetString(keys::PlaneEntry(2)), "Bravo");
  // No fourth entry may follow, since readers walk the numbers from 0 until a key is missing.
  EXPECT_FALSE(store.HasKey(keys::PlaneEntry(3)));
}

TEST(FirstRun, CatalogueIncludesAssetsInSubfoldersAndOnlyPlaneParameters) {
  ContentFolder content;
  content.Write("Properties/Cheap-Engine", PlaneAsset(1));
  content.Write("Properties/more/Dear-Engine", PlaneAsset(2));
  // This asset lies in the searched folder but has another type, so it must be left out by type
  // and not by its place.
  content.Write("Properties/Wallet", {{"type", "PlayerCurrency"}, {"fields", {{"defaultCoins", 9}}}});
  testing_support::TestRuntime t(AssetsIn(content.root()));

  ASSERT_TRUE(Initializer::InitializeStoredKeys());

  auto& store = engine::settings();
  // The asset in the subfolder costs 2 against 1, so it comes first: assets from all depths are
  // sorted together, not folder by folder.
  EXPECT_EQ(store.GetString(keys::PlaneEntry(0)), "Dear");
  EXPECT_EQ(store.GetString(keys::PlaneEntry(1)), "Cheap");
  EXPECT_EQ(CatalogueSize(store), 2);
}

struct NameCase {
  const char* assetName;
  const char* planeName;
};

// The suite below has no name generator, because asset names contain dashes, which googletest does
// not allow in test names. Its tests are numbered instead, and this output shows which asset a
// number stands for.
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << '"' << c.assetName << '"';
}

class CatalogueName : public testing::TestWithParam<NameCase> {};

TEST_P(CatalogueName, IsTheAssetNameWithoutEngine) {
  ContentFolder content;
  content.Write(std::string("Properties/") + GetParam().assetName, PlaneAsset(1000));
  testing_support::TestRuntime t(AssetsIn(content.root()));

  ASSERT_TRUE(Initializer::InitializeStoredKeys());

  EXPECT_EQ(engine::settings().GetString(keys::PlaneEntry(0)), GetParam().planeName);
  // The routine and PlaneNameOf must agree on the name. The stored entry is later turned back into
  // an asset path, and a difference between them would make that path miss the asset.
  EXPECT_EQ(game::plane_paths::PlaneNameOf(GetParam().assetName), GetParam().planeName);
}

// Each "-Engine" is removed, wherever it stands: "A-EngineB-Engine" becomes "AB". In
// "X-En-Enginegine" the one match starts at the second dash, and removing it joins "X-En" and
// "gine" to "X-Engine". That new match stays, so the removal must not be repeated until nothing is
// found.
INSTANTIATE_TEST_SUITE_P(Names, CatalogueName,
                         testing::Values(NameCase{"X-Engine", "X"}, NameCase{"X", "X"},
                                         NameCase{"A-EngineB-Engine", "AB"}, NameCase{"-Engine-Engine", ""},
                                         // Removal is one pass over the name: what the removal joins stays.
                                         NameCase{"X-En-Enginegine", "X-Engine"},
                                         // Only the exact text "-Engine" goes.
                                         NameCase{"XEngine", "XEngine"}, NameCase{"X-engine", "X-engine"},
                                         NameCase{"Engine-X", "Engine-X"}));

struct EmptyCatalogueCase {
  const char* name;
  // A plain function pointer is enough, because the lambdas below capture nothing and convert to
  // it.
  void (*make)(const ContentFolder&);
};

class EmptyCatalogue : public testing::TestWithParam<EmptyCatalogueCase> {};

TEST_P(EmptyCatalogue, WritesNoEntriesButStillInitialises) {
  ContentFolder content;
  GetParam().make(content);
  testing_support::TestRuntime t(AssetsIn(content.root()));

  EXPECT_TRUE(Initializer::InitializeStoredKeys());

  auto& store = engine::settings();
  EXPECT_FALSE(store.HasKey(keys::PlaneEntry(0)));
  // The flag is set although no plane was found: an empty catalogue counts as a completed first
  // run, not as a failure.
  EXPECT_EQ(store.GetInt(keys::init), 1);
  EXPECT_EQ(store.GetInt(keys::PlayerCoins), 100000);
}

INSTANTIATE_TEST_SUITE_P(
    Assets, EmptyCatalogue,
    testing::Values(EmptyCatalogueCase{"NoPropertiesFolder", [](const ContentFolder&) {}},
                    EmptyCatalogueCase{"EmptyPropertiesFolder",
                                       [](const ContentFolder& c) { c.MakeFolder("Properties"); }},
                    EmptyCatalogueCase{"OnlyAnotherAssetType",
                                       [](const ContentFolder& c) {
                                         c.Write("Properties/Wallet", {{"type", "PlayerCurrency"}});
                                       }}),
    [](const auto& info) { return std::string(info.param.name); });

// The plane selected before the first run and the key that must then hold its progression. The key
// is the plane's name followed by "MissionProgression", so with nothing selected only that ending
// is left.
struct ProgressionCase {
  const char* name;
  const char* selected;  // nullptr: nothing selected
  const char* keyWritten;
};

class FirstRunProgression : public testing::TestWithParam<ProgressionCase> {};

TEST_P(FirstRunProgression, IsWrittenForThePlaneSelectedAtThatMoment) {
  testing_support::TestRuntime t;
  auto& store = engine::settings();
  // The selection has to be stored before the routine runs, because the routine reads it at that
  // moment to form the key.
  if (GetParam().selected != nullptr) store.SetString(keys::SelectedPlane, GetParam().selected);

  ASSERT_TRUE(Initializer::InitializeStoredKeys());

  EXPECT_TRUE(store.HasKey(GetParam().keyWritten));
  // The fallback of -1 separates a stored 0 from a key that is absent.
  EXPECT_EQ(store.GetInt(GetParam().keyWritten, -1), 0);
  if (GetParam().selected != nullptr) {
    // With a plane selected, the bare key must not be written as well.
    EXPECT_FALSE(store.HasKey("MissionProgression"));
  }
}

INSTANTIATE_TEST_SUITE_P(Selection, FirstRunProgression,
                         testing::Values(ProgressionCase{"NothingSelected", nullptr, "MissionProgression"},
                                         ProgressionCase{"PlaneSelected", "Bluewing",
                                                         "BluewingMissionProgression"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The shipped catalogue.
class RealCatalogue : public testing::Test {
 protected:
  // The runtime is a member, so it exists before SetUp runs and the routine has a store and the
  // shipped assets to work with.
  void SetUp() override { ASSERT_TRUE(Initializer::InitializeStoredKeys()); }

  // Follows the stored catalogue back to its assets, in stored order. An entry without an asset is
  // reported and left out, so callers get no null pointers, but the result is then shorter than
  // the catalogue.
  std::vector<std::shared_ptr<const game::PlaneParameters>> Entries() {
    std::vector<std::shared_ptr<const game::PlaneParameters>> out;
    auto& store = engine::settings();
    for (int i = 0; store.HasKey(keys::PlaneEntry(i)); ++i) {
      const std::string name = store.GetString(keys::PlaneEntry(i));
      auto p = engine::resources().Load<game::PlaneParameters>(game::plane_paths::Parameters(name));
      EXPECT_NE(p, nullptr) << "entry " << i << " '" << name << "' has no parameter asset";
      if (p) out.push_back(std::move(p));
    }
    return out;
  }

  testing_support::TestRuntime t;
};

TEST_F(RealCatalogue, ListsEveryPlaneDearestFirst) {
  const auto entries = Entries();
  // Loads the assets without going through the catalogue, which gives an independent count and
  // price to compare the stored entries with.
  const auto all = engine::resources().LoadAll<game::PlaneParameters>("Properties/");
  ASSERT_GE(entries.size(), 8u);
  EXPECT_EQ(entries.size(), all.size());
  EXPECT_EQ(CatalogueSize(engine::settings()), static_cast<int>(all.size()));
  // Starts at 1 because each entry is compared with the one before it. Equal prices may follow
  // each other in any order.
  for (size_t i = 1; i < entries.size(); ++i)
    EXPECT_GE(entries[i - 1]->coinPrice, entries[i]->coinPrice) << "entries " << i - 1 << " and " << i;
  const int dearest =
      std::max_element(all.begin(), all.end(),
                       [](const auto& a, const auto& b) { return a->coinPrice < b->coinPrice; })
          ->get()
          ->coinPrice;
  EXPECT_EQ(entries.front()->coinPrice, dearest);
}

TEST_F(RealCatalogue, NewPlayerCanBuySomePlaneButNotTheDearest) {
  const auto entries = Entries();
  ASSERT_FALSE(entries.empty());
  const int coins = engine::settings().GetInt(keys::PlayerCoins);
  const int cash = engine::settings().GetInt(keys::PlayerCash);
  const bool canBuyOne = std::any_of(entries.begin(), entries.end(), [&](const auto& p) {
    // Either currency is enough by itself, since a plane has both a coin price and a cash price
    // and is paid for with one of them.
    return p->coinPrice <= coins || p->cashPrice <= cash;
  });
  EXPECT_TRUE(canBuyOne);
  // The first entry has the highest coin price. Its cash price must be out of reach too, or a new
  // player could get it at once by paying cash.
  EXPECT_GT(entries.front()->coinPrice, coins);
  EXPECT_GT(entries.front()->cashPrice, cash);
}

}  // namespace
}  // namespace game_tests

// Coins, cash and experience: CurrencyManager's credits, level-ups and purchases, the
// UserParameters getters, persistence, and the menu's currency bar.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/SettingsStore.h"
#include "engine/ui/Widgets.h"
#include "game/menu/UIHandler.h"
#include "game/profile/StoredKeys.h"
#include "game/profile/UserParameters.h"
#include "tests/game/GameTestSupport.h"

namespace game_tests {
namespace {

namespace keys = game::keys;

// The four stored numbers of a player as one value, so that a test can state the whole profile and
// also notice a change in a number it did not mean to touch.
struct Balances {
  int coins = 0;
  int cash = 0;
  int exp = 0;
  int level = 0;
  bool operator==(const Balances&) const = default;
};

void PrintTo(const Balances& b, std::ostream* os) {
  *os << "{coins " << b.coins << ", cash " << b.cash << ", exp " << b.exp << ", level " << b.level << "}";
}

// Writes straight to the settings and bypasses CurrencyManager, so setting up a case triggers no
// level-up, even with experience above the cap.
void Store(const Balances& b) {
  auto& s = engine::settings();
  s.SetInt(keys::PlayerCoins, b.coins);
  s.SetInt(keys::PlayerCash, b.cash);
  s.SetInt(keys::PlayerExp, b.exp);
  s.SetInt(keys::PlayerLevel, b.level);
}

// Read through the game's own read side.
Balances Read(const game::UserParameters& user) {
  return {user.GetCoinAmount(), user.GetCashAmmount(), user.GetExpAmount(), user.GetAccountLevel()};
}

// Tests in the flight scene start from an empty store, since the first-run routine does not run
// there. Balances therefore begin at zero, level included, unless a test calls Store first.
class FlightScene : public testing::Test {
 protected:
  void SetUp() override { LoadFlightScene(t.rt()); }

  // Looks the manager up in the scene on each call, so no pointer is kept that could outlive the
  // scene.
  game::CurrencyManager& cm() { return SceneCurrencyManager(t.rt(), "Managers"); }
  game::UserParameters& user() { return *cm().userCurrency; }

  testing_support::TestRuntime t;
};

TEST_F(FlightScene, UserParametersReadTheStoreWithZeroForAbsentKeys) {
  EXPECT_EQ(Read(user()), Balances{});
  Store({11, 22, 33, 44});
  EXPECT_EQ(Read(user()), (Balances{11, 22, 33, 44}));
}

// A starting profile, credits applied in order, and the whole profile expected at the end. Kinds
// are passed as the literal strings that UpdateCurrency compares.
struct CreditCase {
  const char* name;
  Balances start;
  std::vector<std::pair<const char*, int>> credits;
  Balances expected;
};

// FlightScene already derives from testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class Credit : public FlightScene, public testing::WithParamInterface<CreditCase> {};

TEST_P(Credit, ChangesTheBalances) {
  Store(GetParam().start);
  for (const auto& [kind, amount] : GetParam().credits) cm().UpdateCurrency(kind, amount);
  EXPECT_EQ(Read(user()), GetParam().expected);
  EXPECT_EQ(t.log().Count(engine::LogLevel::Error), 0u);
}

// The cap is 1000 and only a total above it levels up. From 900, adding 101 gives 1001, so 1
// remains, the level rises by one, and 50000 coins and 5000 cash are added. One credit raises one
// level at most: 2500 leaves 1500, and even a credit of 0 then checks again and leaves 500. In the
// last case the coins, INT_MAX - 9999 plus 50000, pass the top and end at INT_MIN + 40000.
INSTANTIATE_TEST_SUITE_P(
    Amounts, Credit,
    testing::Values(
        CreditCase{"CoinsAdd", {100, 7, 0, 1}, {{"COIN", 25000}}, {25100, 7, 0, 1}},
        CreditCase{"CashIsNotClampedAtZero", {5, 100, 0, 1}, {{"CASH", -300}}, {5, -200, 0, 1}},
        CreditCase{"ExpEqualToTheCapStays", {0, 0, 900, 1}, {{"EXP", 100}}, {0, 0, 1000, 1}},
        CreditCase{"ExpReachesTheCapInSteps", {0, 0, 0, 1}, {{"EXP", 500}, {"EXP", 500}}, {0, 0, 1000, 1}},
        CreditCase{"ExpAboveTheCapLevelsUpWithABonus", {10, 20, 900, 1}, {{"EXP", 101}}, {50010, 5020, 1, 2}},
        CreditCase{
            "OneCreditRaisesOneLevelAndKeepsTheRest", {0, 0, 0, 1}, {{"EXP", 2500}}, {50000, 5000, 1500, 2}},
        CreditCase{"ZeroExpLevelsUpAgainWhenTheRestIsAboveTheCap",
                   {0, 0, 0, 1},
                   {{"EXP", 2500}, {"EXP", 0}},
                   {100000, 10000, 500, 3}},
        CreditCase{"NegativeExpIsStored", {0, 0, 500, 4}, {{"EXP", -600}}, {0, 0, -100, 4}},
        // Balances are unguarded 32-bit numbers: sums wrap as two's complement.
        CreditCase{"CoinsWrapAtTheTop", {INT_MAX, 0, 0, 1}, {{"COIN", 1}}, {INT_MIN, 0, 0, 1}},
        CreditCase{"CashWrapsAtTheBottom", {0, INT_MIN, 0, 1}, {{"CASH", -1}}, {0, INT_MAX, 0, 1}},
        CreditCase{"ExpWrapsBelowTheCap", {0, 0, INT_MAX, 1}, {{"EXP", 1}}, {0, 0, INT_MIN, 1}},
        CreditCase{"LevelUpBonusWraps",
                   {INT_MAX - 9999, INT_MAX, 1000, INT_MAX},
                   {{"EXP", 1}},
                   {INT_MIN + 40000, INT_MIN + 4999, 1, INT_MIN}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlightScene, LevelUpWithAHugeTotalWrapsTheRest) {
  Store({0, 0, 0, 1});
  // The total is passed in directly, without the cap check. INT_MIN - 1000 wraps: the first step
  // down lands on INT_MAX and the other 999 lead to INT_MAX - 999.
  cm().OnLevelUp(INT_MIN);
  EXPECT_EQ(Read(user()), (Balances{50000, 5000, INT_MAX - 999, 2}));
}

TEST_F(FlightScene, AnUnknownKindStoresNothing) {
  // Kinds must match exactly, so other case, a plural or a trailing space is refused. "Error" and
  // "SCC" are results of Purchase and are not kinds either.
  for (const char* kind : {"coin", "Coin", "COINS", "", "EXP ", "Error", "SCC"}) {
    SCOPED_TRACE(kind);
    EXPECT_NO_THROW(cm().UpdateCurrency(kind, 500));
    // Asks whether the key exists instead of reading it, because an absent balance also reads as 0
    // and would hide a zero that was written by mistake.
    for (std::string_view key : {keys::PlayerCoins, keys::PlayerCash, keys::PlayerExp, keys::PlayerLevel})
      EXPECT_FALSE(engine::settings().HasKey(key)) << key;
  }
}

// A purchase and its result: "SCC" when charged, "ERR" when the balance is too small, and "Error"
// when the kind cannot be used to pay. Only "SCC" may change the profile.
struct PurchaseCase {
  const char* name;
  Balances start;
  int price;
  const char* kind;
  const char* result;
  Balances expected;
};

class Purchase : public FlightScene, public testing::WithParamInterface<PurchaseCase> {};

TEST_P(Purchase, ChargesOnlyWhatTheBalanceCovers) {
  Store(GetParam().start);
  EXPECT_EQ(cm().Purchase(GetParam().price, GetParam().kind), GetParam().result);
  EXPECT_EQ(Read(user()), GetParam().expected);
}

// A balance equal to the price is enough: 10000 coins pay 10000 and leave 0, while 9999 are
// refused. Each kind is checked against its own balance, so a million coins do not help with a
// cash price. For the lowest price, 0 covers INT_MIN, its negation wraps back to INT_MIN, and that
// is the balance left.
INSTANTIATE_TEST_SUITE_P(
    Prices, Purchase,
    testing::Values(
        PurchaseCase{"CoinsExactlyEnough", {10000, 50, 0, 1}, 10000, "COIN", "SCC", {0, 50, 0, 1}},
        PurchaseCase{"CoinsOneShort", {9999, 50000, 0, 1}, 10000, "COIN", "ERR", {9999, 50000, 0, 1}},
        PurchaseCase{"CashExactlyEnough", {10, 5000, 0, 1}, 5000, "CASH", "SCC", {10, 0, 0, 1}},
        PurchaseCase{"CashOneShortWhatever The Coins",
                     {1000000, 4999, 0, 1},
                     5000,
                     "CASH",
                     "ERR",
                     {1000000, 4999, 0, 1}},
        PurchaseCase{"ExpIsNotACurrency", {1000, 1000, 900, 1}, 100, "EXP", "Error", {1000, 1000, 900, 1}},
        PurchaseCase{"KindsAreCaseSensitive", {1000, 1000, 0, 1}, 100, "coin", "Error", {1000, 1000, 0, 1}},
        PurchaseCase{"FreeWithNothing", {0, 0, 0, 1}, 0, "COIN", "SCC", {0, 0, 0, 1}},
        // The charge is the negated price, wrapped like every other sum.
        PurchaseCase{"LowestPriceWraps", {0, 0, 0, 1}, INT_MIN, "COIN", "SCC", {INT_MIN, 0, 0, 1}}),
    [](const auto& info) {
      std::string n = info.param.name;
      // googletest accepts only letters, digits and underscores in test names, so the blanks in a
      // case's name have to go before it is used.
      std::erase(n, ' ');
      return n;
    });

// A stand-in menu controller with its four labels, to see whether anything refreshes it.
game::UIHandler& MakeMenuController(engine::GameObject& holder) {
  auto& ui = holder.AddComponent<game::UIHandler>();
  // Holds pointers to the controller's own fields, so that the assignment in the loop sets those
  // fields and not copies of them.
  engine::Ref<engine::Text>* labels[] = {&ui.playerCoin, &ui.playerCash, &ui.playerExp, &ui.playerLevel};
  for (auto* label : labels) {
    auto& text = engine::GameObject::Create("Label", &holder.transform()).AddComponent<engine::Text>();
    text.text = "untouched";
    *label = &text;
  }
  return ui;
}

TEST_F(FlightScene, ChangesDoNotTouchAMenuController) {
  auto& ui = MakeMenuController(engine::GameObject::Create("StrayMenu"));
  // Wires the controller in, so that a refresh would have a target. Without this line the labels
  // would stay untouched for the wrong reason.
  user().uiHandler = &ui;

  cm().UpdateCurrency("COIN", 10);
  cm().UpdateCurrency("EXP", 5000);
  EXPECT_EQ(cm().Purchase(10, "CASH"), "SCC");

  for (const auto& label : {ui.playerCoin, ui.playerCash, ui.playerExp, ui.playerLevel})
    EXPECT_EQ(label->text, "untouched");
  // Starting from zero, 10 coins plus the bonus of 50000 give 50010. Experience of 5000 leaves
  // 4000 after one level, and the cash bonus of 5000 pays the price of 10.
  EXPECT_EQ(Read(user()), (Balances{50010, 4990, 4000, 1}));
}

TEST_F(FlightScene, ChangesWorkWithoutAnyMenuController) {
  ASSERT_FALSE(user().uiHandler);
  EXPECT_NO_THROW(cm().UpdateCurrency("COIN", 10));
  EXPECT_NO_THROW(cm().UpdateCurrency("EXP", 1001));
  EXPECT_EQ(Read(user()), (Balances{50010, 5000, 1, 1}));
}

TEST(CurrencyPersistence, EveryChangeIsInTheStoreFileAtOnceAndAfterTheGameEnds) {
  // Declared outside the inner block, so the folder and its settings file outlive the runtime and
  // can be opened again after it has ended.
  testing_support::TempFolder data;
  const auto file = data.path() / "settings.db";
  {
    testing_support::TestRuntime t(DataIn(data.path()));
    LoadFlightScene(t.rt());
    auto& cm = SceneCurrencyManager(t.rt(), "Managers");
    cm.UpdateCurrency("COIN", 1234);
    cm.UpdateCurrency("EXP", 1500);

    // A second reader of the same file, while the game still runs.
    auto reader = engine::SettingsStore::Open(file);
    EXPECT_EQ(reader->GetInt(keys::PlayerCoins), 51234);
    EXPECT_EQ(reader->GetInt(keys::PlayerCash), 5000);
    EXPECT_EQ(reader->GetInt(keys::PlayerExp), 500);
    EXPECT_EQ(reader->GetInt(keys::PlayerLevel), 1);
    EXPECT_EQ(t.log().Count(engine::LogLevel::Error), 0u);
  }
  auto reopened = engine::SettingsStore::Open(file);
  EXPECT_EQ(reopened->GetInt(keys::PlayerCoins), 51234);
  EXPECT_EQ(reopened->GetInt(keys::PlayerExp), 500);
}

// The menu scene: the first-run routine has run, and every change refreshes the currency bar.
struct BarCase {
  const char* name;
  const char* culture;
  const char* kind;
  int amount;
  const char* coins;
  const char* cash;
  const char* exp;
  const char* level;
};

class CurrencyBar : public testing::TestWithParam<BarCase> {
 protected:
  static std::string Label(engine::Runtime& rt, const char* name) {
    engine::GameObject* o = rt.FindObject(std::string("Canvas/Currency/") + name);
    // A missing object or text comes back as a marker that names the label, so the comparison
    // fails with a readable message instead of a null access.
    if (o == nullptr || o->GetComponent<engine::Text>() == nullptr)
      return "<no label " + std::string(name) + ">";
    return o->GetComponent<engine::Text>()->text;
  }
};

TEST_P(CurrencyBar, ShowsTheBalancesAfterEachChange) {
  // Set before the runtime exists, so the culture covers both the texts shown when the scene loads
  // and the refresh after the credit. It is also restored only after the runtime is gone.
  CultureGuard culture(GetParam().culture);
  testing_support::TestRuntime t;
  t.rt().LoadSceneNow(kMenuScene);
  auto& cm = SceneCurrencyManager(t.rt(), "Canvas/Menu");

  cm.UpdateCurrency(GetParam().kind, GetParam().amount);

  EXPECT_EQ(Label(t.rt(), "Coins"), GetParam().coins);
  EXPECT_EQ(Label(t.rt(), "Cash"), GetParam().cash);
  EXPECT_EQ(Label(t.rt(), "Exp"), GetParam().exp);
  EXPECT_EQ(Label(t.rt(), "Level"), GetParam().level);
  EXPECT_EQ(t.log().Count(engine::LogLevel::Error), 0u);
}

// The cases start from the first-run profile of 100000 coins, 5000 cash, no experience and level
// 1. A credit of 1200 experience leaves 200, raises the level to 2 and adds the bonus, which gives
// 150000 coins and 10000 cash. A credit of exactly 1000 only reaches the cap, so it shows four
// plain digits and no level-up.
INSTANTIATE_TEST_SUITE_P(
    Cultures, CurrencyBar,
    testing::Values(BarCase{"EnglishCoins", "en_US", "COIN", 50000, "150,000", "5,000", "0", "1"},
                    BarCase{"GermanCoins", "de_DE", "COIN", 50000, "150.000", "5.000", "0", "1"},
                    BarCase{"GermanCash", "de_DE", "CASH", -5000, "100.000", "0", "0", "1"},
                    // Experience and level are plain digits, never grouped.
                    BarCase{"ExpUngrouped", "en_US", "EXP", 1000, "100,000", "5,000", "1000", "1"},
                    BarCase{"LevelUp", "de_DE", "EXP", 1200, "150.000", "10.000", "200", "2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CurrencyBarRefresh, AnUnknownKindStillRefreshes) {
  CultureGuard culture("en_US");
  testing_support::TestRuntime t;
  t.rt().LoadSceneNow(kMenuScene);
  // Changed behind the menu's back: the bar still shows the old balance.
  engine::settings().SetInt(keys::PlayerCoins, 777);
  // Finds the label again and reads its text on each call, so the checks before and after the
  // update both see the current state.
  const auto coins = [&] {
    return t.rt().FindObject("Canvas/Currency/Coins")->GetComponent<engine::Text>()->text;
  };
  ASSERT_EQ(coins(), "100,000");

  // "GEMS" changes no balance, so 777 can reach the label only through a refresh that reads the
  // store again.
  SceneCurrencyManager(t.rt(), "Canvas/Menu").UpdateCurrency("GEMS", 1);

  EXPECT_EQ(coins(), "777");
}

TEST(CurrencyBarStart, ShowsTheFirstRunProfileWhenTheMenuOpens) {
  CultureGuard culture("en_US");
  testing_support::TestRuntime t;
  t.rt().LoadSceneNow(kMenuScene);
  const auto text = [&](const char* path) {
    return t.rt().FindObject(path)->GetComponent<engine::Text>()->text;
  };
  EXPECT_EQ(text("Canvas/Currency/Coins"), "100,000");
  EXPECT_EQ(text("Canvas/Currency/Cash"), "5,000");
  EXPECT_EQ(text("Canvas/Currency/Exp"), "0");
  EXPECT_EQ(text("Canvas/Currency/Level"), "1");
  EXPECT_EQ(t.log().Count(engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace game_tests

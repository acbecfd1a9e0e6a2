// The flight HUD: control-scheme choice and its persistence, pause and resume in both modes,
// the world map, the failure prompt and its two choices, the goal counter, the balances and
// the banner calls.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/runtime/Ref.h"
#include "engine/services/Analytics.h"
#include "engine/storage/SettingsStore.h"
#include "game/career/LevelHandler.h"
#include "game/profile/StoredKeys.h"
#include "tests/game/support/FlightSceneSupport.h"

namespace flight_ui_tests {
namespace {

namespace keys = game::keys;
using engine::services::ProgressionEvent;
using engine::services::ProgressionStatus;

// Compared as a set, so a test that expects one panel also proves the other two hidden. A scheme
// panel left out of this list would escape those checks.
const std::vector<std::string> kSchemePanels = {"JoystickInput", "ButtonInput", "InputSelectionWindow"};
// These three switch together: pause and the map hide them, resume and Back show them again.
// LevelGoals is kept out because its state depends on the mode and is checked on its own.
const std::vector<std::string> kFlightPanels = {"Pause", "Controls", "Panel"};

// Takes the visibility check as a member pointer, so the fixture hands over its own Shown(). The
// result is a set, so the order of the panels does not matter when tests compare it.
std::set<std::string> ShownAmong(const FlightSceneTest& test, const std::vector<std::string>& panels,
                                 bool (FlightSceneTest::*shown)(std::string_view) const) {
  std::set<std::string> out;
  for (const auto& p : panels)
    if ((test.*shown)(p)) out.insert(p);
  return out;
}

class FlightHud : public FlightSceneTest {
 protected:
  std::set<std::string> ShownSchemes() const { return ShownAmong(*this, kSchemePanels, &FlightHud::Shown); }
  void ExpectFlightPanels(bool shown) const {
    for (const auto& p : kFlightPanels) EXPECT_EQ(Shown(p), shown) << p;
  }
};

// ---------------------------------------------------------------- control scheme at start

struct SchemeCase {
  const char* name;
  // An empty optional leaves the key unwritten, which is a different start from a stored word the
  // HUD does not know. Both must end at the selection window.
  std::optional<std::string> stored;       // "INPUT", or nothing stored
  std::map<std::string, bool> sceneState;  // panels the scene itself shows
  std::set<std::string> shown;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SchemeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SchemeCase& c, std::ostream* os) {
  *os << c.name;
}

// WithParamInterface adds the parameter to a fixture that is already a test. TestWithParam would
// bring in a second testing::Test base.
class SchemeAtStart : public FlightHud, public testing::WithParamInterface<SchemeCase> {};

TEST_P(SchemeAtStart, ShowsTheStoredSchemeOrTheChoice) {
  Launch(GetParam().sceneState);
  // Stored after Launch() and before LoadFlight(), because the HUD picks its panel while the
  // flight starts.
  if (GetParam().stored) engine::settings().SetString(keys::INPUT, *GetParam().stored);
  LoadFlight();
  EXPECT_EQ(ShownSchemes(), GetParam().shown);
  // An unknown word counts as no choice, not as an error, so the log must stay empty for those
  // cases as well.
  EXPECT_EQ(Errors(), 0u);
}

// The match is exact: "keys", "Joystick" and "KEYS " with its trailing space all lead to the
// selection window. Each name becomes part of the test's name, so it must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    FlightHud, SchemeAtStart,
    testing::Values(SchemeCase{"NothingStored", std::nullopt, {}, {"InputSelectionWindow"}},
                    SchemeCase{"Joystick", "JOYSTICK", {}, {"JoystickInput"}},
                    SchemeCase{"Keys", "KEYS", {}, {"ButtonInput"}},
                    SchemeCase{"KeysInLowerCase", "keys", {}, {"InputSelectionWindow"}},
                    SchemeCase{"JoystickCapitalised", "Joystick", {}, {"InputSelectionWindow"}},
                    SchemeCase{"PaddedWord", "KEYS ", {}, {"InputSelectionWindow"}},
                    SchemeCase{"OtherWord", "TOUCH", {}, {"InputSelectionWindow"}},
                    SchemeCase{"EmptyString", "", {}, {"InputSelectionWindow"}},
                    // Only the chosen panel is switched on; the others keep what the scene says.
                    SchemeCase{"OthersKeepTheirSceneState",
                               "JOYSTICK",
                               {{"ButtonInput", true}},
                               {"JoystickInput", "ButtonInput"}},
                    SchemeCase{"WindowBesideASceneShownScheme",
                               std::nullopt,
                               {{"JoystickInput", true}},
                               {"JoystickInput", "InputSelectionWindow"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- choosing a scheme

struct ChoiceCase {
  const char* button;  // in the selection window
  const char* stored;
  const char* shownPanel;
};

class SchemeChoice : public FlightHud, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(SchemeChoice, ShowsItStoresItAndTheNextFlightOpensWithIt) {
  const ChoiceCase& c = GetParam();
  Launch();
  LoadFlight();
  // Click() fails on a hidden button, so without this check a wrong start would look like a broken
  // button.
  ASSERT_EQ(ShownSchemes(), std::set<std::string>{"InputSelectionWindow"});

  ASSERT_TRUE(Click(std::string("Canvas/InputSelectionWindow/") + c.button));
  EXPECT_EQ(ShownSchemes(), std::set<std::string>{c.shownPanel});
  EXPECT_EQ(engine::settings().GetString(keys::INPUT), c.stored);

  // Nothing but the stored word tells this second flight which panel to show.
  LoadFlight();
  EXPECT_EQ(ShownSchemes(), std::set<std::string>{c.shownPanel});
}

INSTANTIATE_TEST_SUITE_P(FlightHud, SchemeChoice,
                         testing::Values(ChoiceCase{"Joystick", "JOYSTICK", "JoystickInput"},
                                         ChoiceCase{"Keys", "KEYS", "ButtonInput"}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(FlightHud, ChangingTheSchemeMidFlightHidesBothAndStoresTheNewChoice) {
  Launch();
  engine::settings().SetString(keys::INPUT, "JOYSTICK");
  LoadFlight();

  ASSERT_TRUE(Click("Canvas/Panel/ChangeScheme"));
  EXPECT_EQ(ShownSchemes(), std::set<std::string>{"InputSelectionWindow"});
  EXPECT_EQ(engine::settings().GetString(keys::INPUT), "JOYSTICK");  // nothing chosen yet

  // The stored word changes only on this click; opening the window left "JOYSTICK" in place.
  ASSERT_TRUE(Click("Canvas/InputSelectionWindow/Keys"));
  EXPECT_EQ(ShownSchemes(), std::set<std::string>{"ButtonInput"});
  EXPECT_EQ(engine::settings().GetString(keys::INPUT), "KEYS");
}

// ---------------------------------------------------------------- pause and world map

struct ModeCase {
  const char* name;
  int missionTypeGame;
  bool goalsAtStart;      // the start shows the counter only for exactly 1
  const char* pauseMenu;  // the one the pause shows
  bool goalsAfterResume;  // pause and resume test for non-zero
};

void PrintTo(const ModeCase& c, std::ostream* os) {
  *os << c.name;
}

class Modes : public FlightHud, public testing::WithParamInterface<ModeCase> {
 protected:
  void SetUp() override {
    Launch();
    engine::settings().SetInt(keys::MissionTypeGame, GetParam().missionTypeGame);
    LoadFlight();
  }
};

TEST_P(Modes, StartShowsTheGoalCounterOnlyInALevelMission) {
  EXPECT_EQ(Shown("LevelGoals"), GetParam().goalsAtStart);
  EXPECT_EQ(TimeScale(), 1.f);
}

TEST_P(Modes, PauseStopsTimeAndShowsTheModesMenuResumeRestoresTheFlight) {
  const ModeCase& c = GetParam();
  ASSERT_TRUE(Click("Canvas/Pause"));
  EXPECT_EQ(TimeScale(), 0.f);
  ExpectFlightPanels(false);
  EXPECT_FALSE(Shown("LevelGoals"));
  // Both menus are checked against the one name, so the wrong menu showing fails as surely as the
  // right one missing. The std::string makes this a comparison of text, not of addresses.
  EXPECT_EQ(Shown("PausePanel"), std::string(c.pauseMenu) == "PausePanel");
  EXPECT_EQ(Shown("LevelsPausePanel"), std::string(c.pauseMenu) == "LevelsPausePanel");

  ASSERT_TRUE(Click(std::string("Canvas/") + c.pauseMenu + "/Resume"));
  EXPECT_EQ(TimeScale(), 1.f);
  ExpectFlightPanels(true);
  // Resume sets the counter from the mode instead of restoring what was there: for mission type 2
  // it was hidden before the pause and is shown now.
  EXPECT_EQ(Shown("LevelGoals"), c.goalsAfterResume);
  EXPECT_FALSE(Shown("PausePanel"));
  EXPECT_FALSE(Shown("LevelsPausePanel"));
}

TEST_P(Modes, TheWorldMapStopsTimeAndLeavesTheGoalCounterAsItWas) {
  const bool goals = Shown("LevelGoals");
  ASSERT_TRUE(Click("Canvas/Controls/MapButton"));
  EXPECT_EQ(TimeScale(), 0.f);
  EXPECT_TRUE(Shown("WorldMap"));
  EXPECT_TRUE(Shown("Back"));
  ExpectFlightPanels(false);
  EXPECT_EQ(Shown("LevelGoals"), goals);
  EXPECT_FALSE(Click("Canvas/Pause"));  // hidden: the map and the pause menu never overlap

  ASSERT_TRUE(Click("Canvas/Back"));
  EXPECT_EQ(TimeScale(), 1.f);
  EXPECT_FALSE(Shown("WorldMap"));
  EXPECT_FALSE(Shown("Back"));
  ExpectFlightPanels(true);
  EXPECT_EQ(Shown("LevelGoals"), goals);
}

INSTANTIATE_TEST_SUITE_P(FlightHud, Modes,
                         testing::Values(ModeCase{"Career", 0, false, "PausePanel", false},
                                         ModeCase{"LevelMission", 1, true, "LevelsPausePanel", true},
                                         ModeCase{"OtherNonZero", 2, false, "LevelsPausePanel", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlightHud, StartResumesTimeLeftStoppedByTheSceneBefore) {
  Launch();
  LoadFlight();
  ASSERT_TRUE(Click("Canvas/Pause"));
  // Proves there is a stopped clock to recover from; otherwise the last check could pass without
  // the start doing anything.
  ASSERT_EQ(TimeScale(), 0.f);
  LoadFlight();
  EXPECT_EQ(TimeScale(), 1.f);
}

// ---------------------------------------------------------------- failure prompt

class Failure : public FlightHud {
 protected:
  void SetUp() override {
    Launch();
    engine::settings().SetString(keys::SelectedPlane, "Plane_3");
    LoadFlight();
    // Whatever the load itself sent is dropped here, because the failure test compares the whole
    // event list.
    analytics->Clear();
    // Continue is expected to leave the body at y 190, which is 150 above this height, with x and
    // z unchanged.
    body().transform().SetPosition({12.f, 40.f, -7.f});
    Obj("Plane").GetComponent<game::LevelHandler>()->planePosition = &body();
  }
  // Looked up on each call, since a reference kept across a scene reload would point at a
  // destroyed object.
  engine::GameObject& body() { return Obj("Plane/Body"); }
};

TEST_F(Failure, EveryReportSendsItsFailEventAndLeavesThePromptUpWithTimeStopped) {
  const ProgressionEvent fail{ProgressionStatus::Fail, {"USER_FLOW", "MISSION_GET", "Plane_3"}, std::nullopt};
  // Reports are not merged: after the second the list must hold two equal events, after the third
  // three.
  for (int report = 1; report <= 3; ++report) {
    Hud().FailurePrompt();
    EXPECT_EQ(analytics->Events(), std::vector<ProgressionEvent>(static_cast<size_t>(report), fail));
    EXPECT_EQ(TimeScale(), 0.f);
    EXPECT_TRUE(Shown("Failure"));
  }
}

TEST_F(Failure, ContinueLiftsThePlaneAndFliesOnAtOnce) {
  Hud().FailurePrompt();
  // The Ref turns false once its object is destroyed, so it shows whether the scene was replaced.
  const engine::Ref<game::InGameUIHandler> hud = &Hud();
  ASSERT_TRUE(Click("Canvas/Failure/Continue"));
  EXPECT_EQ(body().transform().position(), engine::Vec3(12.f, 190.f, -7.f));
  EXPECT_EQ(TimeScale(), 1.f);
  EXPECT_FALSE(Shown("Failure"));
  t->Frames(5);
  EXPECT_TRUE(hud) << "continuing must not reload the scene";
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(Failure, RestartReloadsTheFlightSceneInTheBackground) {
  // A count of 5 makes the later 0 proof of a new HUD, since a fresh one and an untouched old one
  // would otherwise look alike.
  Hud().goalsCount = 5;
  Hud().FailurePrompt();
  const engine::Ref<game::InGameUIHandler> old = &Hud();
  ASSERT_TRUE(Click("Canvas/Failure/Restart"));
  EXPECT_EQ(TimeScale(), 1.f);
  EXPECT_TRUE(old) << "the scene is replaced only once the background load is done";
  EXPECT_EQ(body().transform().position().y, 40.f);

  // Stops as soon as the old HUD is gone. The limit of ten frames turns a load that never ends
  // into a failed check instead of a hang.
  for (int frame = 0; frame < 10 && old; ++frame) t->Frames(1);
  ASSERT_FALSE(old);
  EXPECT_EQ(engine::activeScene().buildIndex(), kFlightScene);
  EXPECT_EQ(Hud().goalsCount, 0);
  EXPECT_FALSE(Shown("Failure"));
  EXPECT_EQ(Errors(), 0u);
}

// ---------------------------------------------------------------- goal counter and balances

struct GoalsCase {
  int passed;
  const char* text;
};

class Goals : public FlightHud, public testing::WithParamInterface<GoalsCase> {};

TEST_P(Goals, ShowTheCountOutOfAFixedEight) {
  Launch();
  LoadFlight();
  Hud().goalsCount = GetParam().passed;
  Hud().UpdateGoals();
  EXPECT_EQ(Obj("Canvas/LevelGoals/CurrentGoals").GetComponent<engine::Text>()->text, GetParam().text);
}

// The count is not capped at the eight: 9 gives "9 / 8" and 12 gives "12 / 8".
INSTANTIATE_TEST_SUITE_P(FlightHud, Goals,
                         testing::Values(GoalsCase{0, "0 / 8"}, GoalsCase{3, "3 / 8"}, GoalsCase{8, "8 / 8"},
                                         GoalsCase{9, "9 / 8"}, GoalsCase{12, "12 / 8"}));

struct BalanceCase {
  const char* name;
  const char* culture;
  std::optional<int> coins, cash;  // nothing: never stored
  const char* coinText;
  const char* cashText;
};

void PrintTo(const BalanceCase& c, std::ostream* os) {
  *os << c.name;
}

class Balances : public FlightHud, public testing::WithParamInterface<BalanceCase> {};

TEST_P(Balances, ArePlainDecimalsWithoutGrouping) {
  const BalanceCase& c = GetParam();
  // Held in a named local so the culture lasts through the load that writes the labels; a
  // temporary would end on this line.
  game_tests::CultureGuard culture(c.culture);
  Launch();
  if (c.coins) engine::settings().SetInt(keys::PlayerCoins, *c.coins);
  if (c.cash) engine::settings().SetInt(keys::PlayerCash, *c.cash);
  LoadFlight();
  EXPECT_EQ(Obj("Canvas/Labels/currentCoin").GetComponent<engine::Text>()->text, c.coinText);
  EXPECT_EQ(Obj("Canvas/Labels/currentCash").GetComponent<engine::Text>()->text, c.cashText);
}

// Grouped, 1234567 would read 1,234,567 in English and 1.234.567 in German, and 10000000 would
// read 1,00,00,000 in the Indian style. The labels must show bare digits in each.
INSTANTIATE_TEST_SUITE_P(
    FlightHud, Balances,
    testing::Values(BalanceCase{"NeverStored", "en_US", std::nullopt, std::nullopt, "0", "0"},
                    BalanceCase{"English", "en_US", 1234567, 25000, "1234567", "25000"},
                    BalanceCase{"German", "de_DE", 1234567, 25000, "1234567", "25000"},
                    BalanceCase{"Indian", "hi_IN", 10000000, 100000, "10000000", "100000"},
                    BalanceCase{"Negative", "en_US", -1500, 0, "-1500", "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlightHud, UpdateCurrencyShowsTheBalancesStoredSinceTheStart) {
  Launch();
  engine::settings().SetInt(keys::PlayerCoins, 100);
  LoadFlight();
  // Coins go from 100 to 4200 and cash from unset to 7, so both labels must be read from the store
  // again.
  engine::settings().SetInt(keys::PlayerCoins, 4200);
  engine::settings().SetInt(keys::PlayerCash, 7);
  Hud().UpdateCurrency();
  EXPECT_EQ(Obj("Canvas/Labels/currentCoin").GetComponent<engine::Text>()->text, "4200");
  EXPECT_EQ(Obj("Canvas/Labels/currentCash").GetComponent<engine::Text>()->text, "7");
}

// ---------------------------------------------------------------- banner

class Banner : public FlightHud, public testing::WithParamInterface<bool> {};

TEST_P(Banner, IsRequestedWhenTheHudIsCreatedAndDisplayedBeforeItsFirstFrame) {
  Launch();
  // Set before the scene loads, because the banner is requested as the HUD is created.
  ads->SetBannerLoads(GetParam());
  // Loads without running a frame, so the request can be seen alone before DisplayBanner() follows
  // on the first one.
  rt().LoadSceneNow(kFlightScene);
  EXPECT_EQ(ads->Calls(), std::vector<std::string>{"LoadBanner(Smart, Top, BANNER_TOP)"});
  t->Frames(1);
  EXPECT_EQ(ads->Calls(),
            (std::vector<std::string>{"LoadBanner(Smart, Top, BANNER_TOP)", "DisplayBanner()"}));
  // Whether or not the banner came, the HUD started the same way.
  t->Frames(2);
  EXPECT_EQ(ShownSchemes(), std::set<std::string>{"InputSelectionWindow"});
  EXPECT_EQ(TimeScale(), 1.f);
  EXPECT_EQ(Errors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(FlightHud, Banner, testing::Bool(),
                         [](const auto& info) { return info.param ? "Loads" : "FailsToLoad"; });

}  // namespace
}  // namespace flight_ui_tests

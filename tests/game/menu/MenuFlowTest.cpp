// The menu's flow on the shipped menu scene: the first start, the career chooser, the
// open-world window, the world map and the flight scene it loads, continue, the daily video
// and the back key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/input/Input.h"
#include "engine/services/Analytics.h"
#include "engine/storage/SaveGameStore.h"
#include "game/career/CityHandler.h"
#include "game/flight/FlightController.h"
#include "game/menu/SettingsPanel.h"
#include "game/missions/MissionHandler.h"
#include "game/missions/MissionSetup.h"
#include "game/planes/Stats.h"
#include "tests/game/menu/RealMenu.h"

namespace menu_tests {
namespace {

using engine::services::ProgressionStatus;

// One panel serves several messages: the greeting and the reminder to buy a plane appear under the
// same paths, so tests must check text and caption and not just that the panel is up.
constexpr const char* kPopUp = "Canvas/PopUpPanel";
constexpr const char* kPopUpText = "Canvas/PopUpPanel/Card/PopUpContent";
constexpr const char* kPopUpCaption = "Canvas/PopUpPanel/Card/PopUpButton/PopUpButtonText";
constexpr const char* kPopUpButton = "Canvas/PopUpPanel/Card/PopUpButton";
constexpr const char* kOpenWorld = "Canvas/CareerPopUp/Card/OpenWorld";
constexpr const char* kLevels = "Canvas/CareerPopUp/Card/Levels";

// ---------------------------------------------------------------- first start

TEST_F(RealMenu, FirstStartGreetsTheNewPlayerAndSendsThemToTheMarket) {
  // Boot() and Open() are called apart so the mission type is in the store before the menu opens,
  // which must reset it to 0.
  Boot();
  store().SetInt(keys::MissionTypeGame, 1);  // as a level mission would leave it
  Open();

  EXPECT_TRUE(Shown(kPopUp));
  EXPECT_EQ(Text(kPopUpText), "Welcome to Kestrova\n Buy your first plane in the Plane Market to continue!");
  EXPECT_EQ(Text(kPopUpCaption), "To Market");
  EXPECT_FALSE(Shown("Canvas/Back"));
  EXPECT_FALSE(Ui().hasPlane);
  EXPECT_EQ(store().GetInt(keys::MissionTypeGame), 0);
  EXPECT_EQ(store().GetInt(keys::init), 1);
  EXPECT_TRUE(Viewer().planeEngine == nullptr) << "a stand with a plane before the player owns one";

  // Twenty level missions in the save-game store, listed with only the first one open.
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(t->engine().saves().Has("Mission" + std::to_string(i))) << i;
  auto* missions = Obj("Canvas/Menu").GetComponent<game::MissionHandler>();
  ASSERT_NE(missions, nullptr);
  ASSERT_EQ(missions->Rows().size(), 20u);
  // Save keys count from 0, as in Mission0, while the first row's label counts from 1.
  EXPECT_EQ(Text("Canvas/MissionsWindow/List/MissionRow0/Name"), "Level 1");
  EXPECT_TRUE(missions->Rows()[0]->unlocked->activeSelf());
  EXPECT_FALSE(missions->Rows()[1]->unlocked->activeSelf());

  // The banner at the bottom, shown half a second later; analytics started, the start sent.
  // (The ad manager also shows the banner once the service reports it loaded.)
  EXPECT_EQ(ads->Calls().front(), "LoadBanner(Smart, Bottom, BANNER_TOP)");
  // Reads the call list anew each time, so the two counts below include what the frames between
  // them added.
  const auto displays = [&] {
    const auto calls = ads->Calls();
    return std::count(calls.begin(), calls.end(), "DisplayBanner()");
  };
  t->Frames(20);  // 0.35 s: only the manager's
  EXPECT_EQ(displays(), 1);
  // Twelve frames for 0.2 s is 60 frames a second. The half-second delay ends between the two
  // counts, so the display must go from 1 to 2 here.
  t->Frames(12);  // 0.55 s: and the menu's own
  EXPECT_EQ(displays(), 2);
  EXPECT_EQ(analytics->InitializeCount(), 1);
  ASSERT_EQ(analytics->Events().size(), 1u);
  EXPECT_EQ(analytics->Events()[0].status, ProgressionStatus::Start);
  EXPECT_EQ(analytics->Events()[0].levels, (std::vector<std::string>{"USER_FLOW", "GAME_START"}));

  // "To Market" opens the market on the cheapest plane; back returns to the market.
  EXPECT_TRUE(Press(kPopUpButton));
  EXPECT_FALSE(Shown(kPopUp));
  EXPECT_TRUE(Shown("Canvas/Buy"));
  EXPECT_TRUE(Shown("Canvas/Back"));
  // The stand was empty until now, so this plane was put there by opening the market.
  EXPECT_EQ(Shows(), "Wrenlet");
  EXPECT_TRUE(Press("Canvas/Back"));
  // Without a plane Back has no main screen to return to, so Buy stays and the start button stays
  // hidden.
  EXPECT_TRUE(Shown("Canvas/Buy"));
  EXPECT_FALSE(Shown("Canvas/GameStart"));
  EXPECT_EQ(Shows(), "Wrenlet");
  EXPECT_TRUE(t->log().Texts(engine::LogLevel::Error).empty());
}

TEST_F(RealMenu, EveryStartWithoutAPlaneGeneratesTheMissionsAgainAndAPlaneKeepsThem) {
  // The marker's numbers lie far below 7500, the least reward accepted from a generated mission,
  // so a marker left in place cannot pass for one.
  const game::Mission marker{2, 1, 1, false};
  Start();
  t->engine().saves().Save("Mission3", marker);
  Start();
  const auto regenerated = t->engine().saves().Load<game::Mission>("Mission3");
  EXPECT_GE(regenerated.rewardCoin, 7500) << "a start without a plane kept the old missions";
  EXPECT_TRUE(regenerated.isLocked);

  Own({"Wrenlet"});
  // Saved again because the second start overwrote the first marker.
  t->engine().saves().Save("Mission3", marker);
  Start();
  EXPECT_EQ(t->engine().saves().Load<game::Mission>("Mission3"), marker)
      << "a player with a plane had their missions generated again";
  EXPECT_FALSE(Shown(kPopUp));
  EXPECT_TRUE(Ui().hasPlane);
}

// ---------------------------------------------------------------- career start

TEST_F(RealMenu, CareerStartWithoutAPlaneOpensTheMarketInstead) {
  Start();
  Press(kPopUpButton);
  Ui().OnBack();  // the main screen of a player without a plane is the market again
  // Called on the handler, because the market hides the button that would start a career.
  Ui().OnCareerStart();
  EXPECT_TRUE(Shown(kPopUp));
  EXPECT_EQ(Text(kPopUpText), "BUY A PLANE FIRST!");
  EXPECT_EQ(Text(kPopUpCaption), "To Market");
  EXPECT_FALSE(Shown("Canvas/CareerPopUp"));
  EXPECT_TRUE(Shown("Canvas/Buy"));
  EXPECT_TRUE(Press(kPopUpButton));
  EXPECT_TRUE(Shown("Canvas/Buy"));
  EXPECT_FALSE(Shown("Canvas/CareerPopUp"));
}

TEST_F(RealMenu, CareerStartWithAPlaneOpensTheChooser) {
  StartOwning({"Bluewing"});
  EXPECT_EQ(Shows(), "Bluewing");
  EXPECT_FALSE(Shown("Canvas/Back"));
  EXPECT_TRUE(Press("Canvas/GameStart"));
  EXPECT_TRUE(Shown("Canvas/CareerPopUp"));
  EXPECT_TRUE(Shown("Canvas/Back"));

  // Level missions: the list, without the main screen's buttons.
  EXPECT_TRUE(Press(kLevels));
  EXPECT_FALSE(Shown("Canvas/CareerPopUp"));
  EXPECT_TRUE(Shown("Canvas/MissionsWindow"));
  // The list hides the balances as well, so Back has to bring back both them and the start button.
  EXPECT_FALSE(Shown("Canvas/Currency"));
  EXPECT_FALSE(Shown("Canvas/GameStart"));
  EXPECT_TRUE(Press("Canvas/Back"));
  EXPECT_FALSE(Shown("Canvas/MissionsWindow"));
  EXPECT_TRUE(Shown("Canvas/GameStart"));
  EXPECT_TRUE(Shown("Canvas/Currency"));
}

// ---------------------------------------------------------------- the open-world window

struct WindowCase {
  const char* name;
  // -1 means no job. 0 is a job, the first row's, so a check that treats 0 as none would show the
  // wrong buttons.
  int currentMission;
  bool career, cont, worldMapButton, interstitial;
};

class OpenWorldWindow : public RealMenu, public testing::WithParamInterface<WindowCase> {};

TEST_P(OpenWorldWindow, ShowsStartOrContinueByTheJobInProgress) {
  StartOwning({"Wrenlet"});
  // Stored after the menu has started, so the window must read the job when it opens.
  store().SetInt(keys::CurrentMission, GetParam().currentMission);
  Press("Canvas/GameStart");
  ads->ClearCalls();
  ASSERT_TRUE(Press(kOpenWorld));

  EXPECT_TRUE(Shown("Canvas/Map"));
  EXPECT_FALSE(Shown("Canvas/CareerPopUp"));
  EXPECT_FALSE(Shown("Canvas/Currency"));
  EXPECT_EQ(Shown("Canvas/Map/Card/Career"), GetParam().career);
  EXPECT_EQ(Shown("Canvas/Map/Card/Continue"), GetParam().cont);
  EXPECT_EQ(Shown("Canvas/Map/Card/WorldMapButton"), GetParam().worldMapButton);
  const std::vector<std::string> asked = ads->Calls();
  const std::vector<std::string> interstitial = {"LoadInterstitial()", "ShowInterstitial()"};
  if (GetParam().interstitial) {
    ASSERT_GE(asked.size(), 2u);
    // Only the first two calls are compared: the load must come before the show, and later calls
    // are free. The size check above keeps begin() + 2 within the list.
    EXPECT_EQ(std::vector<std::string>(asked.begin(), asked.begin() + 2), interstitial);
  } else {
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "LoadInterstitial()"), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Jobs, OpenWorldWindow,
                         testing::Values(WindowCase{"NoJob", -1, true, false, false, false},
                                         WindowCase{"JobInProgress", 0, false, true, true, true},
                                         WindowCase{"ThirdRowJob", 2, false, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- city pick and continue

class Departure : public RealMenu {
 protected:
  void ToTheWorldMap(const std::string& plane) {
    StartOwning({"Wrenlet", "HillHopper", "Bluewing"});
    // The choice is stored after StartOwning() and the menu started again, because the stand takes
    // its plane from the store at a start.
    store().SetString(keys::SelectedPlane, plane);
    store().SetInt(keys::CurrentMission, -1);
    Start();
    Press("Canvas/GameStart");
    Press(kOpenWorld);
    // An ASSERT in a helper ends only the helper; the test itself goes on.
    ASSERT_TRUE(Press("Canvas/Map/Card/Career"));
    ASSERT_TRUE(Shown("Canvas/WorldMap"));
  }
  // Frames until the flight scene has replaced the menu (a few; never more than 30).
  void UntilFlight() {
    // The number of frames a background load takes is not fixed, so the loop watches the active
    // scene. If the limit is reached, the check below fails instead of the test hanging.
    for (int i = 0; i < 30 && t->rt().activeScene().buildIndex() != game_tests::kFlightScene; ++i)
      t->Frames(1);
    ASSERT_EQ(t->rt().activeScene().buildIndex(), game_tests::kFlightScene);
    t->Frames(1);
  }
  engine::GameObject& FlightEngine() {
    auto* fc = Obj("Plane").GetComponent<game::FlightController>();
    // Throws instead of using ASSERT, which needs a function that returns void. GoogleTest reports
    // the exception as a failure of the test.
    if (fc == nullptr || !fc->planeEngine) throw std::runtime_error("no plane in the flight scene");
    return *fc->planeEngine;
  }
};

TEST_F(Departure, EveryCityOfTheMapIsACityOfTheFlightScene) {
  ToTheWorldMap("Wrenlet");
  std::vector<std::string> onTheMap;
  // rfind with position 0 is a prefix test: "CityBrinmoor" passes and substr(4) leaves "Brinmoor".
  for (const auto& child : Obj("Canvas/WorldMap/Land").children())
    if (child->name().rfind("City", 0) == 0) onTheMap.push_back(child->name().substr(4));
  // Without this an empty list would make the loop below pass without a check. The names are
  // copies, so they outlive the menu scene.
  ASSERT_GE(onTheMap.size(), 2u);
  t->rt().LoadSceneNow(game_tests::kFlightScene);
  const auto& registry = Obj("Cities").GetComponent<game::CityHandler>()->Pairs;
  for (const auto& city : onTheMap)
    EXPECT_TRUE(registry.contains(city)) << city << " is no city of the flight";
  // Each map city is in the registry, so equal sizes mean the flight has no city that the map
  // lacks.
  EXPECT_EQ(onTheMap.size(), registry.size());
}

TEST_F(Departure, CityPickStoresTheCityAndPlaneAndFliesFromThere) {
  ToTheWorldMap("HillHopper");
  const int coins = Coins();
  ads->ClearCalls();
  ASSERT_TRUE(Press("Canvas/WorldMap/Land/CityBrinmoor"));

  EXPECT_EQ(store().GetString(keys::OriginCity), "Brinmoor");
  EXPECT_EQ(store().GetString(keys::SelectedPlane), "HillHopper");
  EXPECT_FLOAT_EQ(store().GetFloat(keys::BonusCoef), 1.f);
  EXPECT_EQ(store().GetInt(keys::MissionTypeGame), 0);
  // Picking a city takes no job: the value stays -1, and the coins stay as they were.
  EXPECT_EQ(store().GetInt(keys::CurrentMission), -1);
  EXPECT_EQ(Coins(), coins);
  const auto calls = ads->Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "DestroyBanner()"), 1);
  // The load runs in the background and may already be done, so the menu's panels are checked only
  // while its scene is still active.
  if (t->rt().activeScene().buildIndex() == game_tests::kMenuScene) {
    EXPECT_TRUE(Shown("Canvas/LoadingScreen"));
    EXPECT_FALSE(Shown("Canvas/WorldMap"));
    EXPECT_FALSE(Shown("Canvas/Map"));
    EXPECT_FALSE(Shown("Canvas/Back"));
  }

  UntilFlight();
  EXPECT_EQ(FlightEngine().name(), "HillHopper-Engine");
  const engine::Vec3 spawn = Obj("Cities/Brinmoor/SpawnPosition").transform().position();
  const engine::Vec3 at = Obj("Plane").transform().position();
  // A distance under 1 instead of equality, because the plane may have moved in the frames already
  // run.
  EXPECT_LT(glm::length(at - spawn), 1.f) << "the plane is not at Brinmoor's spawn point";
  EXPECT_TRUE(t->log().Texts(engine::LogLevel::Error).empty());
}

TEST_F(Departure, ThePlaneFliedIsTheOneOnTheStandNotAnOlderChoice) {
  ToTheWorldMap("Bluewing");
  // The stand shows the selection; the stored choice is changed behind the menu's back.
  store().SetString(keys::SelectedPlane, "Wrenlet");
  Press("Canvas/WorldMap/Land/CityCaskwell");
  // The pick writes the plane on the stand back over "Wrenlet", and the flight must then load that
  // one.
  EXPECT_EQ(store().GetString(keys::SelectedPlane), "Bluewing");
  UntilFlight();
  EXPECT_EQ(FlightEngine().name(), "Bluewing-Engine");
  EXPECT_LT(glm::length(Obj("Plane").transform().position() -
                        Obj("Cities/Caskwell/SpawnPosition").transform().position()),
            1.f);
}

TEST_F(Departure, ContinueKeepsTheCityAndTheBannerAndStoresOnlyThePlane) {
  StartOwning({"Wrenlet", "Bluewing"});
  store().SetString(keys::SelectedPlane, "Bluewing");
  store().SetString(keys::OriginCity, "Duneholt");
  store().SetInt(keys::CurrentMission, 0);
  // The second start makes the menu take up the stored plane; the job 0 is what makes Continue
  // appear.
  Start();
  Press("Canvas/GameStart");
  Press(kOpenWorld);
  store().SetString(keys::SelectedPlane, "Wrenlet");
  ads->ClearCalls();
  ASSERT_TRUE(Press("Canvas/Map/Card/Continue"));

  EXPECT_EQ(store().GetString(keys::SelectedPlane), "Bluewing");
  EXPECT_EQ(store().GetString(keys::OriginCity), "Duneholt");
  // A city pick writes 1 here; Continue must leave the key unwritten.
  EXPECT_FALSE(store().HasKey(keys::BonusCoef));
  const auto calls = ads->Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "DestroyBanner()"), 0);
  UntilFlight();
  EXPECT_EQ(FlightEngine().name(), "Bluewing-Engine");
}

// ---------------------------------------------------------------- the daily video

TEST_F(RealMenu, EachWatchedDailyVideoPays15000Coins) {
  BuyCheapestAndGoBack();
  // Read after the purchase, so the plane's price is not in the difference. Two videos at 15000
  // each give the 30000 expected below.
  const int before = Coins();
  ASSERT_TRUE(Press("Canvas/WachAdds"));
  t->Frames(2);
  ASSERT_TRUE(Press("Canvas/WachAdds"));
  t->Frames(2);
  EXPECT_EQ(Coins(), before + 30000);
  EXPECT_EQ(Text("Canvas/Currency/Coins"), engine::text::FormatMoney(before + 30000));
  const auto calls = ads->Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "ShowRewardedVideo(AD_DAILY)"), 2);
}

TEST_F(RealMenu, ADailyVideoClosedEarlyPaysNothing) {
  BuyCheapestAndGoBack();
  const int before = Coins();
  ads->SetRewardedOutcome(engine::services::testing::RewardedOutcome::ClosesEarly);
  ASSERT_TRUE(Press("Canvas/WachAdds"));
  // One frame more than the paid test waits, so a reward that came late would be seen.
  t->Frames(3);
  EXPECT_EQ(Coins(), before);
}

// ---------------------------------------------------------------- the back key

struct BackCase {
  const char* name;
  // A plain function pointer, so the table's lambdas must not capture; what they need comes in as
  // arguments.
  void (*open)(RealMenu&, game::UIHandler&);
  std::vector<const char*> shownAfter;
  std::vector<const char*> hiddenAfter;
};

class BackKey : public RealMenu, public testing::WithParamInterface<std::pair<BackCase, const char*>> {
 protected:
  // "escape" is a keyboard key, the other two names are gamepad buttons. The control is held for
  // one frame and released for another, so the checks see the state after one whole press.
  void PressBack(const std::string& control) {
    auto& in = t->engine().input();
    if (control == "escape") {
      in.SetKey("escape", true);
      t->Frames(1);
      in.SetKey("escape", false);
    } else {
      in.SetGamepadButton(control, true);
      t->Frames(1);
      in.SetGamepadButton(control, false);
    }
    t->Frames(1);
  }
};

TEST_P(BackKey, ClosesTheOpenWindowAndNothingOnTheMainScreen) {
  const auto& [c, control] = GetParam();
  BuyCheapestAndGoBack();
  c.open(*this, Ui());
  // Opening and pressing fall in different frames, so the window is up before the key arrives.
  t->Frames(1);
  PressBack(control);
  for (const char* path : c.shownAfter) EXPECT_TRUE(Shown(path)) << path;
  for (const char* path : c.hiddenAfter) EXPECT_FALSE(Shown(path)) << path;
  EXPECT_TRUE(t->log().Texts(engine::LogLevel::Error).empty());
}

// As the menu's Settings button does.
void OpenSettings(game::UIHandler& ui) {
  engine::GameObject* window = ui.gameObject().scene()->Find("Canvas/Settings");
  ASSERT_NE(window, nullptr);
  window->GetComponent<game::SettingsPanel>()->Open();
  // Without this, a window that never opened would pass the later check that Back closed it.
  ASSERT_TRUE(window->activeInHierarchy());
}

const BackCase kBackCases[] = {
    {"MainScreen",
     [](RealMenu&, game::UIHandler&) {},
     {"Canvas/GameStart", "Canvas/Hangar", "Canvas/Market", "Canvas/Currency"},
     {"Canvas/Back", "Canvas/PopUpPanel", "Canvas/Stats"}},
    {"Market",
     [](RealMenu&, game::UIHandler& ui) { ui.OnShopSelect(); },
     {"Canvas/GameStart", "Canvas/Market"},
     {"Canvas/Buy", "Canvas/Stats", "Canvas/Back"}},
    {"PopUp",
     [](RealMenu&, game::UIHandler& ui) { ui.DisplayPopUp("Hello", "OK", nullptr); },
     {"Canvas/GameStart"},
     {"Canvas/PopUpPanel"}},
    {"CareerChooser",
     [](RealMenu&, game::UIHandler& ui) { ui.OnCareerStart(); },
     {"Canvas/GameStart"},
     {"Canvas/CareerPopUp", "Canvas/Back"}},
    {"WorldMapOverTheOpenWorldWindow",
     [](RealMenu&, game::UIHandler& ui) {
       // Puts the world map over the open-world window. One Back must take away only the map:
       // Canvas/Map is left, and the start button is still hidden.
       ui.OnCareerStart();
       ui.OnCareerPopUpSelection(true);
       ui.OnWorldMapButton();
     },
     {"Canvas/Map", "Canvas/Back"},
     {"Canvas/WorldMap", "Canvas/GameStart"}},
    // The settings are closed first, the view under them stays.
    {"SettingsOverTheMainScreen",
     [](RealMenu&, game::UIHandler& ui) { OpenSettings(ui); },
     {"Canvas/GameStart", "Canvas/SettingsButton"},
     {"Canvas/Settings"}},
    {"SettingsOverTheMarket",
     [](RealMenu&, game::UIHandler& ui) {
       // Here the market lies under the settings, so Buy must still show after Back.
       ui.OnShopSelect();
       OpenSettings(ui);
     },
     {"Canvas/Back", "Canvas/Buy"},
     {"Canvas/Settings", "Canvas/GameStart"}},
};

// Pairs each of the seven views with each of the three controls, which makes 21 tests.
std::vector<std::pair<BackCase, const char*>> BackCases() {
  std::vector<std::pair<BackCase, const char*>> out;
  for (const auto& c : kBackCases)
    for (const char* control : {"escape", "b", "back"}) out.emplace_back(c, control);
  return out;
}

// Gives names such as Market_escape; GoogleTest allows only letters, digits and underscores here.
INSTANTIATE_TEST_SUITE_P(Windows, BackKey, testing::ValuesIn(BackCases()), [](const auto& info) {
  return std::string(info.param.first.name) + "_" + info.param.second;
});

TEST_F(RealMenu, TheBackKeyDoesNothingWhileTheFlightLoads) {
  BuyCheapestAndGoBack();
  Ui().OnCareerStart();
  Ui().OnCareerPopUpSelection(true);
  Ui().OnWorldMapButton();
  Ui().OnCitySelection("Alderport");
  // Comes right after the pick, with no frame between. If the loading screen were closed like a
  // window, the main screen would come back during the load.
  Ui().CloseOpenWindow();
  if (t->rt().activeScene().buildIndex() == game_tests::kMenuScene) {
    EXPECT_TRUE(Shown("Canvas/LoadingScreen"));
    EXPECT_FALSE(Shown("Canvas/GameStart"));
  }
}

}  // namespace
}  // namespace menu_tests

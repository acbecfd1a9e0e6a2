// What the flight HUD tells the pilot beyond its readouts, in the shipped flight scene: the
// system buttons' states, the banner's strip kept from the first frame, the arrow towards a
// destination off the minimap, the world map's plane and route and its back inputs, and
// windows that cover the ones below them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Presentation.h"
#include "engine/services/HouseAdService.h"
#include "engine/services/ServiceHub.h"
#include "engine/ui/backend/UiLayout.h"
#include "game/career/City.h"
#include "game/career/CityHandler.h"
#include "game/career/JobSystem.h"
#include "game/flight/FlightController.h"
#include "game/hud/InGameUIHandler.h"
#include "game/hud/MinimapDestinationArrow.h"
#include "game/hud/SystemButtonStates.h"
#include "game/hud/WindowCover.h"
#include "game/hud/WorldMapView.h"
#include "game/menu/CountdownExample.h"
#include "game/profile/StoredKeys.h"
#include "tests/support/RecordingPainter.h"
#include "tests/support/TestRuntime.h"
#include "tests/window/FlightProfile.h"

namespace window_tests {
namespace {

using engine::Vec2;
using engine::ui_backend::Canvas;
using engine::ui_backend::LayoutInterface;
using engine::ui_backend::UiNode;

class FlightHud : public testing::Test {
 protected:
  FlightHud() {
    WriteFlightProfile(t_.engine());
    t_.rt().LoadSceneNow(1);
    t_.Frames(1);
  }
  engine::GameObject& Obj(const std::string& path) {
    engine::GameObject* o = t_.rt().activeScene().Find(path);  // shown or hidden
    if (o == nullptr) throw std::runtime_error("no object " + path);
    return *o;
  }
  template <class T>
  T& Get(const std::string& path) {
    T* c = Obj(path).GetComponent<T>();
    if (c == nullptr) throw std::runtime_error("no component on " + path);
    return *c;
  }
  game::InGameUIHandler& Hud() { return Get<game::InGameUIHandler>("Canvas/HUD"); }
  game::FlightController& Plane() { return Get<game::FlightController>("Plane"); }
  // Starts the first job of the board at the start city.
  void StartJob() {
    Hud().PromptMissions();
    Hud().SelectMission(0);
    t_.Frames(1);
  }
  std::vector<UiNode> Layout(const Vec2& screen = {1920, 1080}) {
    const Canvas canvas =
        engine::ui_backend::ClearOfOverlays(Canvas::ForScreen(screen), t_.engine().overlays());
    return LayoutInterface(t_.rt(), canvas);
  }
  static const UiNode* Node(const std::vector<UiNode>& nodes, const std::string& path) {
    for (const auto& n : nodes)
      if (n.object->Path() == path) return &n;
    return nullptr;
  }

  // A key ("escape") or a controller's button, pressed for a frame.
  void PressBack(const std::string& control) {
    auto& input = t_.engine().input();
    const auto set = [&](bool held) {
      if (control == "escape")
        input.SetKey(control, held);
      else
        input.SetGamepadButton(control, held);
    };
    set(true);
    t_.Frames(1);
    set(false);
    t_.Frames(2);
  }

  testing_support::TestRuntime t_;
};

// ---------------------------------------------------------------- system buttons

struct SystemCase {
  const char* button;
  bool startsOn;
  const char* onWord;
  const char* offWord;
};

class SystemButtons : public FlightHud, public testing::WithParamInterface<SystemCase> {};

TEST_P(SystemButtons, ShowThePlanesStateHoweverItWasChanged) {
  const SystemCase& c = GetParam();
  const std::string path = std::string("Canvas/HUD/Controls/Systems/") + c.button;
  const auto& states = Get<game::SystemButtonStates>("Canvas/HUD/Controls/Systems");
  const auto look = [&](bool on) {
    EXPECT_EQ(Get<engine::Image>(path).color, on ? states.onColor : states.offColor);
    EXPECT_EQ(Get<engine::Text>(path + "/State").text, on ? c.onWord : c.offWord);
  };
  ASSERT_NE(states.onColor, states.offColor);
  look(c.startsOn);
  ASSERT_TRUE(Get<engine::Button>(path).Click());  // a tap
  t_.Frames(1);
  look(!c.startsOn);
  // The plane's own state, changed by another way than this button (the keys), shows the same.
  game::FlightController& fc = Plane();
  if (std::string(c.button) == "Gear") fc.OnWheelsOpen();
  if (std::string(c.button) == "Brakes") fc.BrakesEnabled();
  if (std::string(c.button) == "Lights") fc.OnLightsEnable();
  t_.Frames(1);
  look(c.startsOn);
}

INSTANTIATE_TEST_SUITE_P(FlightHud, SystemButtons,
                         testing::Values(SystemCase{"Gear", true, "DOWN", "UP"},
                                         SystemCase{"Brakes", false, "ON", "OFF"},
                                         SystemCase{"Lights", false, "ON", "OFF"}),
                         [](const auto& info) { return std::string(info.param.button); });

// ---------------------------------------------------------------- banner strip

// The banner comes some frames after the scene starts; the HUD is laid out below its strip from
// the first frame, so nothing moves when it comes.
TEST(FlightHudBanner, TheHudDoesNotMoveWhenTheBannerArrives) {
  testing_support::TestRuntime t;
  WriteFlightProfile(t.engine());
  t.rt().LoadSceneNow(1);
  const auto rects = [&] {
    const Canvas canvas =
        engine::ui_backend::ClearOfOverlays(Canvas::ForScreen({1920, 1080}), t.engine().overlays());
    std::vector<std::pair<std::string, engine::ui_backend::Rect>> out;
    for (const auto& n : LayoutInterface(t.rt(), canvas)) out.emplace_back(n.object->Path(), n.rect);
    return std::pair{canvas.bannerTop, out};
  };
  t.Frames(1);
  const auto first = rects();
  EXPECT_GE(first.first, 64.f) << "the banner's strip is not kept at the first frame";
  t.Frames(60);
  const auto later = rects();
  EXPECT_EQ(later.first, first.first);
  ASSERT_EQ(later.second.size(), first.second.size());
  for (size_t i = 0; i < first.second.size(); ++i) {
    EXPECT_EQ(later.second[i].first, first.second[i].first);
    EXPECT_EQ(later.second[i].second.min, first.second[i].second.min) << first.second[i].first;
    EXPECT_EQ(later.second[i].second.max, first.second[i].second.max) << first.second[i].first;
  }
}

// ---------------------------------------------------------------- minimap arrow

TEST(EdgeArrow, PointsFromTheEdgeTowardsATargetOffTheView) {
  const engine::CanvasRect view{{100, 100}, {300, 200}};  // centre 200, 150
  struct Case {
    Vec2 target;
    bool arrow;
    Vec2 tip, direction;
  };
  const Case cases[] = {
      {{200, 150}, false, {}, {}},                                // the centre
      {{294, 194}, false, {}, {}},                                // inside the inset
      {{1000, 150}, true, {295, 150}, {1, 0}},                    // far to the right: on the right edge
      {{200, 0}, true, {200, 105}, {0, -1}},                      // below: on the bottom edge
      {{100, 50}, true, {155, 105}, {-0.7071068f, -0.7071068f}},  // down-left: the bottom edge first
  };
  for (const Case& c : cases) {
    const auto a = game::EdgeArrowTowards(view, c.target, 5.f);
    ASSERT_EQ(a.has_value(), c.arrow) << c.target.x << "," << c.target.y;
    if (!a) continue;
    EXPECT_NEAR(a->tip.x, c.tip.x, 1e-3f);
    EXPECT_NEAR(a->tip.y, c.tip.y, 1e-3f);
    EXPECT_NEAR(a->direction.x, c.direction.x, 1e-5f);
    EXPECT_NEAR(a->direction.y, c.direction.y, 1e-5f);
  }
  // A view smaller than its inset holds no arrow.
  EXPECT_FALSE(game::EdgeArrowTowards({{0, 0}, {8, 8}}, {100, 100}, 5.f));
}

TEST_F(FlightHud, TheMinimapPointsToTheDestinationOnlyWhileAJobRunsAndItIsOffTheMap) {
  auto& arrow = Get<game::MinimapDestinationArrow>("Plane/MinimapCamera");
  EXPECT_FALSE(arrow.Destination()) << "an arrow without a job";
  StartJob();
  const auto destination = arrow.Destination();
  ASSERT_TRUE(destination);
  const std::string city = t_.engine().settings().GetString(game::keys::OriginCity);
  auto& cities = Get<game::CityHandler>("Cities");
  const std::string to = Hud().destination->text;  // the job's destination city
  ASSERT_TRUE(cities.Pairs.contains(to)) << to;
  const engine::Vec3 marker = cities.Pairs[to].worldPosition->transform().position();
  EXPECT_NEAR(destination->x, marker.x, 1.f);
  EXPECT_NEAR(destination->z, marker.z, 1.f);
  // Thousands of units away, the destination lies beyond the minimap's picture: the arrow is at
  // its edge, pointing towards the destination's side.
  const auto& camera = Get<engine::Camera>("Plane/MinimapCamera");
  const Vec2 canvas{1920, 1080};
  const engine::CanvasRect view{camera.viewportMin * canvas, camera.viewportMax * canvas};
  const engine::Vec3 at = camera.WorldToScreenPoint(*destination, canvas);
  const auto edge = game::EdgeArrowTowards(view, {at.x, at.y}, arrow.inset);
  ASSERT_TRUE(edge);
  EXPECT_GT(glm::dot(edge->direction, Vec2{at.x, at.y} - view.center()), 0.f);
  EXPECT_NE(city, to);
}

// ---------------------------------------------------------------- destination line

// Without a job the destination label reads "None" as the career writes it, and the HUD shows a
// note on where the jobs are instead of "Fly to None"; a job's destination shows after its
// caption, and the note comes back when the job is delivered. The distance row measures the
// guide line a job lays out, so it shows with the destination only.
TEST_F(FlightHud, TheDestinationLineShowsANoteWithoutAJob) {
  const auto line = [&] {
    return std::vector<bool>{Obj("Canvas/HUD/Info/DestinationCaption").activeInHierarchy(),
                             Obj("Canvas/HUD/Info/Destination").activeInHierarchy(),
                             Obj("Canvas/HUD/Info/NoJob").activeInHierarchy(),
                             Obj("Canvas/HUD/Panel/DistanceCaption").activeInHierarchy(),
                             Obj("Canvas/HUD/Panel/Distance").activeInHierarchy()};
  };
  const std::vector<bool> noJob{false, false, true, false, false}, withJob{true, true, false, true, true};
  const auto panelHeight = [&] {
    const auto nodes = Layout();
    const UiNode* panel = Node(nodes, "Canvas/HUD/Panel");
    return panel != nullptr ? panel->rect.max.y - panel->rect.min.y : 0.f;
  };
  const float heightWithoutJob = panelHeight();
  EXPECT_EQ(Hud().destination->text, "None");
  EXPECT_EQ(line(), noJob);
  EXPECT_EQ(Get<engine::Text>("Canvas/HUD/Info/NoJob").text.find("None"), std::string::npos);
  // The note lies inside the info panel, clear of the balances.
  const auto nodes = Layout();
  const UiNode* info = Node(nodes, "Canvas/HUD/Info");
  const UiNode* note = Node(nodes, "Canvas/HUD/Info/NoJob");
  const UiNode* coins = Node(nodes, "Canvas/HUD/Info/Coins");
  ASSERT_TRUE(info && note && coins);
  EXPECT_GE(note->rect.min.x, info->rect.min.x);
  EXPECT_LE(note->rect.max.x, info->rect.max.x);
  EXPECT_TRUE(note->rect.max.y <= coins->rect.min.y || note->rect.min.y >= coins->rect.max.y);

  StartJob();
  t_.Frames(3);
  EXPECT_NE(Hud().destination->text, "None");
  EXPECT_EQ(line(), withJob);
  EXPECT_GT(panelHeight(), heightWithoutJob + 40.f);  // the panel grows by the distance row
  // The readout is the plane's ground distance to the delivery point, in the guide line's units.
  const engine::Vec3 plane = Plane().planeEngine->transform().position();
  const engine::Vec3 end = Plane().lineRenderer->GetPosition(1);
  const float ground = glm::length(engine::Vec2{plane.x - end.x, plane.z - end.z});
  EXPECT_NEAR(std::stof(Hud().Distance->text), ground, 0.02f * ground + 5.f);
  EXPECT_NE(Hud().Distance->text.find(" ft"), std::string::npos);
  Hud().jobSystem->EndMission();
  t_.Frames(1);
  EXPECT_EQ(Hud().destination->text, "None");
  EXPECT_EQ(line(), noJob);
}

// ---------------------------------------------------------------- world map

TEST_F(FlightHud, TheWorldMapsCitiesAndThePlaneShareOneScale) {
  Hud().OnWorldMapEnable();
  const auto& view = Get<game::WorldMapView>("Canvas/HUD/WorldMap");
  const auto nodes = Layout();
  const UiNode* map = Node(nodes, "Canvas/HUD/WorldMap");
  ASSERT_NE(map, nullptr);
  auto& cities = Get<game::CityHandler>("Cities");
  int k = 0;
  for (const auto& city : cities.Cities) {
    const UiNode* marker = Node(nodes, "Canvas/HUD/WorldMap/City" + std::to_string(k++) + "/Marker");
    ASSERT_NE(marker, nullptr);
    const Vec2 drawn = view.MapPoint(city->worldPosition->transform().position(), map->rect);
    EXPECT_NEAR(drawn.x, marker->rect.center().x, 0.5f) << city->CityName;
    EXPECT_NEAR(drawn.y, marker->rect.center().y, 0.5f) << city->CityName;
  }
  EXPECT_FALSE(view.Route()) << "a route without a job";
}

TEST_F(FlightHud, TheWorldMapShowsTheJobsRoute) {
  StartJob();
  const auto route = Get<game::WorldMapView>("Canvas/HUD/WorldMap").Route();
  ASSERT_TRUE(route);
  auto& cities = Get<game::CityHandler>("Cities");
  const game::City& origin = cities.Pairs[t_.engine().settings().GetString(game::keys::OriginCity)];
  const game::City& destination = cities.Pairs[Hud().destination->text];
  EXPECT_NEAR(route->first.x, origin.worldPosition->transform().position().x, 1.f);
  EXPECT_NEAR(route->second.z, destination.worldPosition->transform().position().z, 1.f);
}

using testing_support::RecordingPainter;

TEST_F(FlightHud, TheWorldMapDrawsThePlaneAndTheRouteAndNothingOverAnAdvertisement) {
  StartJob();
  Hud().OnWorldMapEnable();
  t_.Frames(1);
  auto& view = Get<game::WorldMapView>("Canvas/HUD/WorldMap");
  RecordingPainter painter;
  view.DrawOverlay(painter);
  const engine::CanvasRect area = painter.interfaceArea();
  const Vec2 plane = view.MapPoint(Plane().planeEngine->transform().position(), area);
  ASSERT_EQ(painter.texts.size(), 1u);
  EXPECT_EQ(painter.texts[0].first, game::kYouAreHere);
  EXPECT_LT(glm::distance(painter.texts[0].second, plane), 200.f) << "the label is not by the plane";
  ASSERT_FALSE(painter.triangles.empty());
  for (const Vec2& c : painter.triangles) EXPECT_LT(glm::distance(c, plane), 30.f) << "the plane's arrow";
  const auto route = view.Route();
  ASSERT_TRUE(route);
  ASSERT_FALSE(painter.lines.empty());
  EXPECT_LT(glm::distance(painter.lines.back().first, view.MapPoint(route->first, area)), 0.01f);
  EXPECT_LT(glm::distance(painter.lines.back().second, view.MapPoint(route->second, area)), 0.01f);

  engine::services::HouseAdService* ads = t_.engine().services().houseAds;
  ASSERT_NE(ads, nullptr);
  if (!ads->Initialized()) ads->Init("key");
  ads->ShowRewardedVideo("TEST");
  ASSERT_NE(t_.engine().overlays().Covering(), nullptr);
  RecordingPainter covered;
  view.DrawOverlay(covered);
  EXPECT_EQ(covered.shapes + covered.triangles.size() + covered.lines.size() + covered.texts.size(), 0u);
}

class WorldMapBack : public FlightHud, public testing::WithParamInterface<const char*> {};

TEST_P(WorldMapBack, ClosesTheMapAsItsBackButtonDoesAndPausesNothing) {
  const std::string control = GetParam();
  Hud().OnWorldMapEnable();
  t_.Frames(1);
  PressBack(control);
  EXPECT_FALSE(Hud().WorldMap->activeSelf());
  EXPECT_FALSE(Hud().Back->activeSelf());
  EXPECT_TRUE(Hud().Pause->activeSelf());
  EXPECT_TRUE(Hud().Controls->activeSelf());
  EXPECT_TRUE(Hud().Panel->activeSelf());
  EXPECT_EQ(engine::time().timeScale, 1.f);
  EXPECT_FALSE(Hud().PausePanel->activeSelf()) << "the same press paused the flight";
}

INSTANTIATE_TEST_SUITE_P(FlightHud, WorldMapBack, testing::Values("escape", "b", "back"));

// One back press (or the pause key) closes the topmost window only: the settings and the
// controls' choice opened from a pause menu go back to that pause menu, which stays paused; the
// pause menu alone resumes the flight.
struct BackCase {
  const char* name;
  bool levelMission;
  const char* opened;  // a button of the pause menu's card, or none
  const char* closed;  // the window the press closes
  bool stillPaused;
};

const BackCase kBackCases[] = {
    {"SettingsOverPause", false, "Settings", "Canvas/HUD/Settings", true},
    {"SettingsOverTheLevelsPause", true, "Settings", "Canvas/HUD/Settings", true},
    {"ControlsChoiceOverPause", false, "Controls", "Canvas/HUD/InputSelectionWindow", true},
    {"PauseAlone", false, nullptr, "Canvas/HUD/PausePanel", false},
    {"LevelsPauseAlone", true, nullptr, "Canvas/HUD/LevelsPausePanel", false},
};

class BackOverPause : public FlightHud,
                      public testing::WithParamInterface<std::pair<BackCase, const char*>> {};

TEST_P(BackOverPause, ClosesTheTopmostWindowOnly) {
  const auto& [c, control] = GetParam();
  t_.engine().settings().SetInt(game::keys::MissionTypeGame, c.levelMission ? 1 : 0);
  Hud().OnInputType(false);
  Hud().OnPause();
  t_.Frames(1);
  const std::string pause = c.levelMission ? "Canvas/HUD/LevelsPausePanel" : "Canvas/HUD/PausePanel";
  if (c.opened != nullptr) {
    ASSERT_TRUE(Get<engine::Button>(pause + "/Card/" + c.opened).Click());
    t_.Frames(1);
  }
  ASSERT_TRUE(Obj(c.closed).activeInHierarchy());
  PressBack(control);
  EXPECT_FALSE(Obj(c.closed).activeSelf());
  EXPECT_EQ(Obj(pause).activeSelf(), c.stillPaused);
  EXPECT_EQ(engine::time().timeScale, c.stillPaused ? 0.f : 1.f);
  EXPECT_EQ(Hud().Pause->activeSelf(), !c.stillPaused);
  // The buttons' controls chosen before are the ones under the closed choice.
  EXPECT_TRUE(Hud().ButtonInput->activeSelf());
  EXPECT_FALSE(Hud().JoystickInput->activeSelf());
  EXPECT_FALSE(Hud().InputSelectionWindow->activeSelf());
  t_.engine().settings().SetInt(game::keys::MissionTypeGame, 0);
}

std::vector<std::pair<BackCase, const char*>> BackOverPauseCases() {
  std::vector<std::pair<BackCase, const char*>> out;
  for (const auto& c : kBackCases)
    for (const char* control : {"escape", "b", "back", "start"}) out.emplace_back(c, control);
  return out;
}

INSTANTIATE_TEST_SUITE_P(FlightHud, BackOverPause, testing::ValuesIn(BackOverPauseCases()),
                         [](const auto& info) {
                           return std::string(info.param.first.name) + "_" + info.param.second;
                         });

// The first flight's choice of controls has to be made: the back inputs leave it open over the
// flight, and the pause menu opened under it is closed by the next press with the choice open.
TEST_F(FlightHud, TheFirstFlightsChoiceOfControlsStaysOpenOnBack) {
  t_.engine().settings().SetString(game::keys::INPUT, "");  // none chosen yet
  Hud().OpenInputSelectionWindow();
  t_.Frames(1);
  PressBack("b");
  EXPECT_TRUE(Hud().InputSelectionWindow->activeSelf());
  EXPECT_EQ(engine::time().timeScale, 1.f);
  // Chosen later from the pause menu: resumed without a choice the flight asks again.
  Hud().OnPause();
  t_.Frames(1);
  PressBack("b");
  EXPECT_FALSE(Hud().InputSelectionWindow->activeSelf()) << "over the pause menu back closes it";
  Hud().OnResume();
  EXPECT_TRUE(Hud().InputSelectionWindow->activeSelf());
}

// The crash prompt and the level's time-up window are answered by their own choices only: the
// back inputs and the pause key leave the prompt up, the flight stopped and no pause menu behind
// it, and the prompt's choices still work after the presses.
struct PromptCase {
  const char* name;
  bool crash;          // the crash prompt, else the level's clock run out
  const char* prompt;  // the window put up
  const char* choice;  // its button that answers it
};

const PromptCase kPromptCases[] = {
    {"Crash", true, "Canvas/HUD/Failure", "Canvas/HUD/Failure/Card/Continue"},
    {"TimeUp", false, "Canvas/HUD/LevelFail", "Canvas/HUD/LevelFail/Card/Retry"},
};

class PromptOnBack : public FlightHud,
                     public testing::WithParamInterface<std::pair<PromptCase, const char*>> {};

TEST_P(PromptOnBack, LeavesThePromptUpAndOpensNothingBehindIt) {
  const auto& [c, control] = GetParam();
  if (c.crash) {
    Hud().FailurePrompt();
  } else {
    Hud().LevelGoals->SetActive(true);  // the level's clock runs with its goal counter
    t_.Frames(1);                       // and starts from the full limit
    Get<game::CountdownExample>("Canvas/HUD/LevelGoals/Countdown").currentTime = 0.001f;
  }
  t_.Frames(1);
  ASSERT_TRUE(Obj(c.prompt).activeSelf());
  ASSERT_EQ(engine::time().timeScale, 0.f);
  for (int press = 0; press < 2; ++press) {
    PressBack(control);
    EXPECT_TRUE(Obj(c.prompt).activeSelf()) << "press " << press;
    EXPECT_FALSE(Hud().PausePanel->activeSelf()) << "press " << press;
    EXPECT_FALSE(Hud().LevelsPausePanel->activeSelf()) << "press " << press;
    EXPECT_EQ(engine::time().timeScale, 0.f) << "press " << press;
  }
  ASSERT_TRUE(Get<engine::Button>(c.choice).Click());
  t_.Frames(1);
  EXPECT_EQ(engine::time().timeScale, 1.f);
}

std::vector<std::pair<PromptCase, const char*>> PromptOnBackCases() {
  std::vector<std::pair<PromptCase, const char*>> out;
  for (const auto& c : kPromptCases)
    for (const char* control : {"escape", "b", "back", "start"}) out.emplace_back(c, control);
  return out;
}

INSTANTIATE_TEST_SUITE_P(FlightHud, PromptOnBack, testing::ValuesIn(PromptOnBackCases()),
                         [](const auto& info) {
                           return std::string(info.param.first.name) + "_" + info.param.second;
                         });

// ---------------------------------------------------------------- windows over windows

TEST_F(FlightHud, TheControlsChoiceFromThePauseMenuCoversThePauseMenu) {
  Hud().OnInputType(false);
  Hud().OnPause();
  t_.Frames(1);
  const auto& pause = Get<engine::Image>("Canvas/HUD/PausePanel");
  EXPECT_LT(pause.color.a, 1.f) << "the pause menu hides the flight";
  const std::vector<UiNode> paused = Layout();
  std::vector<Vec2> pauseButtons;
  for (const auto& n : paused)
    if (n.button != nullptr && n.object->Path().rfind("Canvas/HUD/PausePanel/", 0) == 0)
      pauseButtons.push_back(n.rect.center());
  ASSERT_EQ(pauseButtons.size(), 4u);  // Resume, Controls, Settings, Garage

  ASSERT_TRUE(Get<engine::Button>("Canvas/HUD/PausePanel/Card/Controls").Click());
  t_.Frames(1);
  ASSERT_TRUE(Hud().InputSelectionWindow->activeSelf());
  ASSERT_TRUE(Hud().PausePanel->activeSelf());  // the operation leaves it as it was
  const auto& cover = Get<engine::Image>("Canvas/HUD/InputSelectionWindow");
  EXPECT_EQ(cover.color.a, 1.f) << "the pause menu shows through the controls' choice";
  // The choice's window lies over the whole screen and above the pause menu: each of the pause
  // menu's buttons is under it.
  const std::vector<UiNode> nodes = Layout();
  for (const Vec2& at : pauseButtons) {
    const int hit = engine::ui_backend::HitTest(nodes, at);
    ASSERT_GE(hit, 0);
    EXPECT_EQ(nodes[static_cast<size_t>(hit)].object->Path().rfind("Canvas/HUD/InputSelectionWindow", 0), 0u);
  }
  // Chosen: the pause menu is back as it was.
  ASSERT_TRUE(Get<engine::Button>("Canvas/HUD/InputSelectionWindow/Card/UseKeys").Click());
  t_.Frames(1);
  EXPECT_LT(Get<engine::Image>("Canvas/HUD/PausePanel").color.a, 1.f);
}

// Pausing over a job's dialog: the pause menu hides it, so none of its buttons shows around the
// pause menu's card; resumed, the dialog is as it was.
class PauseOverADialog : public FlightHud, public testing::WithParamInterface<const char*> {};

TEST_P(PauseOverADialog, HidesTheDialog) {
  Obj(std::string("Canvas/HUD/") + GetParam()).SetActive(true);
  Hud().OnPause();
  t_.Frames(1);
  EXPECT_EQ(Get<engine::Image>("Canvas/HUD/PausePanel").color.a, 1.f);
  Hud().OnResume();
  t_.Frames(1);
  EXPECT_TRUE(Obj(std::string("Canvas/HUD/") + GetParam()).activeSelf());
  // Over the flight alone the pause menu only dims it.
  Obj(std::string("Canvas/HUD/") + GetParam()).SetActive(false);
  Hud().OnPause();
  t_.Frames(1);
  EXPECT_LT(Get<engine::Image>("Canvas/HUD/PausePanel").color.a, 1.f);
}

INSTANTIATE_TEST_SUITE_P(FlightHud, PauseOverADialog,
                         testing::Values("JobSelection", "Reward", "FastTravel", "MissionReward", "RateUs",
                                         "LevelFail"));

// Over the flight alone (the first flight, or opened from the HUD) the controls' choice is its
// card only: the flight stays as it is around it, and so do the HUD's buttons there.
TEST_F(FlightHud, TheControlsChoiceOverTheFlightLeavesTheFlightAsItIs) {
  Hud().OpenInputSelectionWindow();
  t_.Frames(1);
  const auto& cover = Get<engine::Image>("Canvas/HUD/InputSelectionWindow");
  EXPECT_EQ(cover.color.a, 0.f);
  EXPECT_FALSE(cover.raycastTarget);
  const std::vector<UiNode> nodes = Layout();
  const UiNode* pause = Node(nodes, "Canvas/HUD/Pause");
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(
      nodes[static_cast<size_t>(engine::ui_backend::HitTest(nodes, pause->rect.center()))].object->Path(),
      "Canvas/HUD/Pause");
}

// Every window's card and buttons are opaque, whatever the picture behind them.
TEST_F(FlightHud, WindowsCardsAndButtonsAreOpaque) {
  for (const char* window :
       {"JobSelection", "Reward", "FastTravel", "MissionReward", "RateUs", "LevelFail", "Failure",
        "PausePanel", "LevelsPausePanel", "InputSelectionWindow", "FirstFlightHints", "Settings"}) {
    SCOPED_TRACE(window);
    const std::string root = std::string("Canvas/HUD/") + window;
    Obj(root).SetActive(true);
    int buttons = 0;
    for (const auto& n : Layout()) {
      const std::string path = n.object->Path();
      if (path.rfind(root + "/", 0) != 0 || n.image == nullptr) continue;
      const bool card = n.object->name() == "Card" || n.object->name() == "Body";
      if (n.button != nullptr || card) {
        EXPECT_EQ(n.image->color.a, 1.f) << path;
        buttons += n.button != nullptr;
      }
    }
    EXPECT_GT(buttons, 0);
    Obj(root).SetActive(false);
  }
}

}  // namespace
}  // namespace window_tests

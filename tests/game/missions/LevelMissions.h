#pragma once
// Level missions on the real scenes and real stores: the menu scene with a missions window of
// the tests' own (the shipped row template laid out in a grid, filled by a MissionHandler),
// and the real flight scene in level mode, whose courses the tests fly by putting the plane
// through each ring and then into the finish. Services are scripted, so tests read the ad
// calls and analytics events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/storage/SaveGameStore.h"
#include "engine/ui/Widgets.h"
#include "game/menu/CountdownExample.h"
#include "game/missions/MissionHandler.h"
#include "game/missions/MissionSetup.h"
#include "game/profile/PlayerOptions.h"
#include "game/profile/SaveSystem.h"
#include "tests/game/career/CareerFlight.h"

namespace mission_tests {

using career_tests::CareerFlight;
using engine::services::ProgressionEvent;
using engine::services::ProgressionStatus;
namespace keys = game::keys;

inline constexpr int kMenuScene = 0;
using career_tests::kFlightScene;
inline constexpr int kMissions = 20;
inline constexpr int kRings = 8;
inline const std::string kWindow = "TestMissionsWindow";
inline const std::string kRowTemplate = "MenuPrefabs/MissionRow";

// The level reward dialog and the level countdown, below Canvas/HUD.
inline const std::string kDialog = "MissionReward/Body/";
inline const std::string kCoinLabel = kDialog + "Card/Rewards/CoinRow/CoinBadge/Value";
inline const std::string kExpLabel = kDialog + "Card/Rewards/ExpRow/ExpBadge/Value";
inline const std::string kOffer = kDialog + "Card/DoubleOffer";
inline const std::string kOfferButton = kOffer + "/Offer";
inline const std::string kTake = kDialog + "Buttons/Take";
inline const std::string kCountdown = "LevelGoals/Countdown";
inline const std::string kRetry = "LevelFail/Card/Retry";

class LevelMissions : public CareerFlight {
 public:
  void SetUp() override { Boot(); }

  // The menu scene, with the missions window the tests list the missions in.
  void OpenMenu() {
    rt().LoadSceneNow(kMenuScene);
    Frames(1);
    engine::GameObject& window = engine::GameObject::Create(kWindow);
    window.AddComponent<engine::UIRect>();
    auto& grid = window.AddComponent<engine::LayoutGroup>();
    grid.columns = 4;
    grid.spacing = 16.f;
    auto& handler = window.AddComponent<game::MissionHandler>();
    handler.missionContentPrefab = &engine().resources().RequireTemplate(kRowTemplate);
    handler.missionContent = &window;
    // What the hangar leaves behind for a flight, for a pilot who has flown before.
    engine().settings().SetString(keys::SelectedPlane, career_tests::kPlane);
    engine().settings().SetString(keys::INPUT, "KEYS");
    engine().settings().SetInt(game::options::FirstFlightHintsShown, 1);
  }
  game::MissionHandler& Handler() { return Comp<game::MissionHandler>(kWindow); }
  // A new player's menu: missions generated, then listed.
  void OpenMenuAndGenerate() {
    OpenMenu();
    Handler().GenerateData();
    Handler().Initialize();
  }

  // Rows as the handler lists them: a listing made again in the same frame replaces them at once.
  std::string RowPath(int k) { return kWindow + "/MissionRow" + std::to_string(k); }
  game::MissionSetup& Row(int k) { return *Handler().Rows().at(static_cast<size_t>(k)); }
  bool RowOpen(int k) { return Row(k).unlocked->activeSelf(); }
  bool RowLocked(int k) { return Row(k).locked->activeSelf(); }
  engine::Button& StartButton(int k) { return *Row(k).unlocked->GetComponent<engine::Button>(); }

  game::Mission Entry(int k) {
    return engine().saves().Load<game::Mission>(game::SaveSystem::MissionEntry(k));
  }
  void Store(int k, const game::Mission& m) { engine().saves().Save(game::SaveSystem::MissionEntry(k), m); }
  int Key(std::string_view key) { return engine().settings().GetInt(key); }

  // Presses the row's start button and runs frames until the flight scene is up.
  bool StartRow(int k) {
    if (!StartButton(k).Click()) return false;
    return AwaitScene(kFlightScene);
  }
  bool AwaitScene(int buildIndex) {
    for (int i = 0; i < 20 && rt().activeScene().buildIndex() != buildIndex; ++i) Frames(1);
    if (rt().activeScene().buildIndex() != buildIndex) return false;
    Frames(1);
    if (buildIndex == kFlightScene) Bank().expCap = 1 << 30;  // balances without level-ups
    return true;
  }

  // The course the flight scene built under the level spawn point.
  engine::GameObject& Course(int pathIndex) { return Obj("LevelSpawn/Mission" + std::to_string(pathIndex)); }
  engine::GameObject& Ring(int pathIndex, int k) {
    return Obj("LevelSpawn/Mission" + std::to_string(pathIndex) + "/Goal" + std::to_string(k));
  }
  engine::GameObject& Finish(int pathIndex) {
    return Obj("LevelSpawn/Mission" + std::to_string(pathIndex) + "/Finish");
  }

  // The plane put through every ring of the course in turn.
  void FlyTheRings(int pathIndex) {
    for (int k = 1; k <= kRings; ++k) PlaceBody(Ring(pathIndex, k).transform().position());
  }
  void FlyIntoTheFinish(int pathIndex) { PlaceBody(Finish(pathIndex).transform().position()); }
  void FlyTheCourse(int pathIndex) {
    FlyTheRings(pathIndex);
    FlyIntoTheFinish(pathIndex);
  }
  // The flight scene for mission k straight from the store, as a row would start it.
  void FlyMission(int k) {
    engine().settings().SetInt(keys::MissionIndex, k);
    engine().settings().SetInt(keys::MissionTypeGame, 1);
    engine().settings().SetString(keys::SelectedPlane, career_tests::kPlane);
    engine().settings().SetString(keys::INPUT, "KEYS");
    engine().settings().SetInt(game::options::FirstFlightHintsShown, 1);
    rt().LoadSceneNow(kFlightScene);
    Frames(2);
    Bank().expCap = 1 << 30;
  }

  game::CountdownExample& Countdown() { return Comp<game::CountdownExample>("Canvas/HUD/" + kCountdown); }

  std::vector<ProgressionEvent> EventsWith(std::string_view level2) {
    std::vector<ProgressionEvent> out;
    for (const auto& e : analytics->Events())
      if (e.levels.size() >= 2 && e.levels[1] == level2) out.push_back(e);
    return out;
  }
};

}  // namespace mission_tests

#include "game/hud/InGameUIHandler.h"

#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/ServiceHub.h"
#include "engine/storage/SettingsStore.h"
#include "engine/text/NumberFormat.h"
#include "game/career/JobSystem.h"
#include "game/career/LevelHandler.h"
#include "game/profile/StoredKeys.h"
#include "game/services/Ads.h"
#include "game/services/GameAnalytics.h"

namespace game {
namespace {

constexpr int kFlightScene = 1;
constexpr float kPaused = 0.f;
constexpr float kFlying = 1.f;

bool InLevelMission() {
  return engine::settings().GetInt(keys::MissionTypeGame) != 0;
}

void SetTimeScale(float scale) {
  engine::time().timeScale = scale;
}

}  // namespace

void InGameUIHandler::Awake() {
  engine::serviceHub().ads->LoadBanner(engine::services::BannerSize::Smart,
                                       engine::services::BannerPosition::Top, AdName(ads::BANNER_TOP));
}

void InGameUIHandler::Start() {
  UpdateCurrency();
  const std::string scheme = engine::settings().GetString(keys::INPUT);
  if (scheme == input_scheme::JOYSTICK) {
    JoystickInput->SetActive(true);
  } else if (scheme == input_scheme::KEYS) {
    ButtonInput->SetActive(true);
  } else {
    InputSelectionWindow->SetActive(true);
  }
  engine::serviceHub().ads->DisplayBanner();
  SetTimeScale(kFlying);
  // Only the level mode counts goals; "MissionTypeGame" is exactly 1 there.
  if (engine::settings().GetInt(keys::MissionTypeGame) == 1) LevelGoals->SetActive(true);
}

void InGameUIHandler::UpdateCurrency() {
  auto& store = engine::settings();
  currentCash->text = engine::text::FormatInt(store.GetInt(keys::PlayerCash));
  currentCoin->text = engine::text::FormatInt(store.GetInt(keys::PlayerCoins));
}

void InGameUIHandler::OnInputType(bool joystick) {
  ButtonInput->SetActive(!joystick);
  JoystickInput->SetActive(joystick);
  InputSelectionWindow->SetActive(false);
  engine::settings().SetString(keys::INPUT, joystick ? input_scheme::JOYSTICK : input_scheme::KEYS);
}

void InGameUIHandler::OpenInputSelectionWindow() {
  JoystickInput->SetActive(false);
  ButtonInput->SetActive(false);
  InputSelectionWindow->SetActive(true);
}

void InGameUIHandler::OnWorldMapEnable() {
  SetTimeScale(kPaused);
  WorldMap->SetActive(true);
  Back->SetActive(true);
  Pause->SetActive(false);
  Controls->SetActive(false);
  Panel->SetActive(false);
}

void InGameUIHandler::OnWorldMapResume() {
  SetTimeScale(kFlying);
  WorldMap->SetActive(false);
  Back->SetActive(false);
  Pause->SetActive(true);
  Controls->SetActive(true);
  Panel->SetActive(true);
}

void InGameUIHandler::OnPause() {
  SetTimeScale(kPaused);
  Pause->SetActive(false);
  Controls->SetActive(false);
  Panel->SetActive(false);
  LevelGoals->SetActive(false);
  (InLevelMission() ? LevelsPausePanel : PausePanel)->SetActive(true);
}

void InGameUIHandler::OnResume() {
  SetTimeScale(kFlying);
  Pause->SetActive(true);
  Controls->SetActive(true);
  Panel->SetActive(true);
  if (InLevelMission()) LevelGoals->SetActive(true);
  PausePanel->SetActive(false);
  LevelsPausePanel->SetActive(false);
}

void InGameUIHandler::FailurePrompt() {
  engine::serviceHub().analytics->Progression(engine::services::ProgressionStatus::Fail, events::USER_FLOW,
                                              events::MISSION_GET,
                                              engine::settings().GetString(keys::SelectedPlane));
  SetTimeScale(kPaused);
  Failure->SetActive(true);
}

void InGameUIHandler::OnRestart(bool ads) {
  if (ads) {
    levelHandler->ContinueFlight();
    Failure->SetActive(false);
  } else {
    // The reloaded scene picks the flight up from what is stored.
    engine::runtime().LoadSceneAsync(kFlightScene);
  }
  SetTimeScale(kFlying);
}

void InGameUIHandler::UpdateGoals() {
  CurrentGoals->text = engine::text::FormatInt(goalsCount) + " / 8";
}

void InGameUIHandler::Register(engine::TypeRegistry& types) {
  using H = InGameUIHandler;
  types.Component<H>("InGameUIHandler")
      .Field("jobSystem", &H::jobSystem)
      .Field("levelHandler", &H::levelHandler)
      .Field("Controls", &H::Controls)
      .Field("Failure", &H::Failure)
      .Field("InputSelectionWindow", &H::InputSelectionWindow)
      .Field("ButtonInput", &H::ButtonInput)
      .Field("JoystickInput", &H::JoystickInput)
      .Field("WorldMap", &H::WorldMap)
      .Field("Pause", &H::Pause)
      .Field("Back", &H::Back)
      .Field("Panel", &H::Panel)
      .Field("PausePanel", &H::PausePanel)
      .Field("LevelsPausePanel", &H::LevelsPausePanel)
      .Field("LevelGoals", &H::LevelGoals)
      .Field("destination", &H::destination)
      .Field("Ground", &H::Ground)
      .Field("Distance", &H::Distance)
      .Field("Power", &H::Power)
      .Field("Speed", &H::Speed)
      .Field("CurrentGoals", &H::CurrentGoals)
      .Field("currentCoin", &H::currentCoin)
      .Field("currentCash", &H::currentCash)
      .Field("goalsCount", &H::goalsCount)
      .Operation("UpdateCurrency", &H::UpdateCurrency)
      .Operation("OnInputType", &H::OnInputType)
      .Operation("OpenInputSelectionWindow", &H::OpenInputSelectionWindow)
      .Operation("OnWorldMapEnable", &H::OnWorldMapEnable)
      .Operation("OnWorldMapResume", &H::OnWorldMapResume)
      .Operation("OnPause", &H::OnPause)
      .Operation("OnResume", &H::OnResume)
      .Operation("FailurePrompt", &H::FailurePrompt)
      .Operation("OnRestart", &H::OnRestart)
      .Operation("UpdateGoals", &H::UpdateGoals);
}

}  // namespace game

/*
 * Switches the flight scene's panels, clock and reward payments in answer to the player and the
 * flight. Start puts up the controls stored under INPUT, or the window that chooses them; pause
 * and the world map then hide the flying pieces and their resume methods bring them back. Rewards
 * take two paths: a career job is paid through JobSystem, while SetMissionData keeps a copy of a
 * level's record in tempMission, from which TakeMissionReward and TakeMissionDoubleReward pay. The
 * balance labels change only when UpdateCurrency runs, so it has to follow a payment that should
 * be seen.
 */
#include "game/hud/InGameUIHandler.h"

#include <initializer_list>
#include <string>

#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/services/ServiceHub.h"
#include "engine/storage/SettingsStore.h"
#include "engine/text/NumberFormat.h"
#include "game/Scenes.h"
#include "game/career/JobSystem.h"
#include "game/career/LevelHandler.h"
#include "game/hud/ClosesOnBack.h"
#include "game/hud/FirstFlightHints.h"
#include "game/hud/ShownWindows.h"
#include "game/profile/CurrencyManager.h"
#include "game/profile/StoredKeys.h"
#include "game/services/AdManager.h"
#include "game/services/Ads.h"
#include "game/services/GameAnalytics.h"

namespace game {
namespace {

// A tenth of normal speed: one second of game time lasts ten real seconds while the fast-travel
// offer is open.
constexpr float kSlowMotion = 0.1f;
constexpr int kFastTravelExp = 200;
// Declining fast travel earns more than taking it, 500 against 200.
constexpr int kKeepFlyingExp = 500;
constexpr int kSeatbeltExp = 125;
constexpr float kPaused = 0.f;
constexpr float kFlying = 1.f;

// Any value but 0 counts as a level mission here, whereas Start shows the goal counter for exactly
// 1.
bool InLevelMission() {
  return engine::settings().GetInt(keys::MissionTypeGame) != 0;
}

// The pause key of config/input, or Escape where it is not defined.
bool PauseKeyPressed() {
  const engine::Input& in = engine::input();
  return in.HasButton("Pause") ? in.GetButtonDown("Pause") : in.GetKeyDown("escape");
}

// An unset reference counts as not shown, and so does an object whose own flag is on under a
// hidden parent.
bool Shown(const engine::Ref<engine::GameObject>& o) {
  return o && o->activeInHierarchy();
}

// The scale belongs to the engine's clock, not to this component, and no earlier value is kept:
// the last call wins, so each path that stops or slows time needs a later call with kFlying.
void SetTimeScale(float scale) {
  engine::time().timeScale = scale;
}

// The level reward dialog's parts, by child index at each level below MissionReward.
const std::initializer_list<int> kCoinLabel{0, 0, 0, 0, 0, 0};
// These paths follow the order of children in the scene: moving a child inside the dialog makes
// the same numbers reach another object.
const std::initializer_list<int> kExpLabel{0, 0, 0, 2, 0, 0};
const std::initializer_list<int> kDoubleOffer{0, 0, 2};
// Starts with the three steps of kDoubleOffer, so the label lies inside the offer and disappears
// with it.
const std::initializer_list<int> kDoubleOfferLabel{0, 0, 2, 1, 0};

// Takes one step down per index, so an empty path gives the root itself. The list is passed by
// value cheaply, since copying an initializer_list copies no elements.
engine::GameObject& ChildAt(const engine::GameObject& root, std::initializer_list<int> path) {
  const engine::Transform* t = &root.transform();
  for (int index : path) t = &t->GetChild(index);
  return t->gameObject();
}

// Throws with the holder's scene path when there is no Text on it, so a changed dialog layout is
// reported by place instead of ending in a null pointer.
engine::Text& TextAt(const engine::GameObject& root, std::initializer_list<int> path) {
  engine::GameObject& holder = ChildAt(root, path);
  auto* text = holder.GetComponent<engine::Text>();
  if (text == nullptr) throw engine::NullReferenceError("no Text on '" + holder.Path() + "'");
  return *text;
}

}  // namespace

// The banner is requested here and displayed from Start, which gives the request a head start.
void InGameUIHandler::Awake() {
  engine::serviceHub().ads->LoadBanner(engine::services::BannerSize::Smart,
                                       engine::services::BannerPosition::Top, AdName(ads::BANNER_TOP));
}

void InGameUIHandler::Start() {
  UpdateCurrency();
  // A stored value that is neither of the two schemes falls through to the selection window, so a
  // first flight begins with the choice.
  const std::string scheme = engine::settings().GetString(keys::INPUT);
  if (scheme == input_scheme::JOYSTICK) {
    JoystickInput->SetActive(true);
  } else if (scheme == input_scheme::KEYS) {
    ButtonInput->SetActive(true);
  } else {
    InputSelectionWindow->SetActive(true);
  }
  engine::serviceHub().ads->DisplayBanner();
  // Sets the clock going whatever scale was left on it, for instance 0 from a pause.
  SetTimeScale(kFlying);
  // Only the level mode counts goals; "MissionTypeGame" is exactly 1 there.
  if (engine::settings().GetInt(keys::MissionTypeGame) == 1) LevelGoals->SetActive(true);
  if (InLevelMission())
    for (auto& piece : careerOnly)
      if (piece) piece->SetActive(false);
}

// Closing a window comes first and uses up the press, so one press never both closes a window and
// pauses. A back input that is not the pause key does nothing once no window is left to close. The
// Pause button's visibility guards the last step: OnPause and OnWorldMapEnable both hide it, so
// the key cannot pause a second time from the menu or the map.
void InGameUIHandler::LateUpdate() {
  const bool pauseKey = PauseKeyPressed();
  if (!pauseKey && !back_key::Pressed()) return;
  if (ClosesOnBack::CloseTopmost(*gameObject().scene())) return;
  if (pauseKey && Shown(Pause)) OnPause();
}

// Copies the stored numbers into the labels once; nothing here watches the store, which is why the
// methods that pay call this afterwards.
void InGameUIHandler::UpdateCurrency() {
  auto& store = engine::settings();
  currentCash->text = engine::text::FormatInt(store.GetInt(keys::PlayerCash));
  currentCoin->text = engine::text::FormatInt(store.GetInt(keys::PlayerCoins));
}

// Exactly one of the two control sets ends up shown. The choice is written to the settings, where
// Start and CloseInputSelectionWindow read it back.
void InGameUIHandler::OnInputType(bool joystick) {
  ButtonInput->SetActive(!joystick);
  JoystickInput->SetActive(joystick);
  InputSelectionWindow->SetActive(false);
  engine::settings().SetString(keys::INPUT, joystick ? input_scheme::JOYSTICK : input_scheme::KEYS);
}

// The stored scheme is left alone, so closing the window without choosing can still return to it.
void InGameUIHandler::OpenInputSelectionWindow() {
  JoystickInput->SetActive(false);
  ButtonInput->SetActive(false);
  InputSelectionWindow->SetActive(true);
}

void InGameUIHandler::CloseInputSelectionWindow() {
  InputSelectionWindow->SetActive(false);
  // With no valid scheme stored both comparisons fail and both control sets stay hidden; OnResume
  // notices that and opens the selection window again.
  const std::string scheme = engine::settings().GetString(keys::INPUT);
  JoystickInput->SetActive(scheme == input_scheme::JOYSTICK);
  ButtonInput->SetActive(scheme == input_scheme::KEYS);
}

// Back takes the place of Pause while the map is up. OnWorldMapResume undoes these switches one
// for one, so a piece hidden here must be shown again there.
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

// The goal counter is hidden in both modes, which does no harm in the career, but only one of the
// two pause menus opens. The mode is read again from the settings at each call, not remembered
// from Start.
void InGameUIHandler::OnPause() {
  if (pauseStopsTime) SetTimeScale(kPaused);
  Pause->SetActive(false);
  Controls->SetActive(false);
  Panel->SetActive(false);
  LevelGoals->SetActive(false);
  (InLevelMission() ? LevelsPausePanel : PausePanel)->SetActive(true);
}

// Closes both pause menus without asking which one was open. The clock is touched under the same
// pauseStopsTime condition as in OnPause, so a room's time is neither stopped nor restarted by its
// menu.
void InGameUIHandler::OnResume() {
  if (pauseStopsTime) SetTimeScale(kFlying);
  Pause->SetActive(true);
  Controls->SetActive(true);
  Panel->SetActive(true);
  if (InLevelMission()) LevelGoals->SetActive(true);
  PausePanel->SetActive(false);
  LevelsPausePanel->SetActive(false);
  // Without controls to fly with (the choice closed before any was made) the choice comes back.
  if (!JoystickInput->activeSelf() && !ButtonInput->activeSelf()) InputSelectionWindow->SetActive(true);
}

// The analytics event is sent before anything is shown, and there is no guard against repeats: two
// calls send two events, though the prompt simply stays up.
void InGameUIHandler::FailurePrompt() {
  engine::serviceHub().analytics->Progression(engine::services::ProgressionStatus::Fail, events::USER_FLOW,
                                              events::MISSION_GET,
                                              engine::settings().GetString(keys::SelectedPlane));
  if (pauseStopsTime) SetTimeScale(kPaused);
  Failure->SetActive(true);
}

bool InGameUIHandler::FlightHeld() const {
  if (AnyShown(holdFlightWhileShown)) return true;
  // A level mission starts in the air: it waits, as its clock does, while the first flight's
  // choice of controls and its hints are up (and at the update between them that brings the
  // hints). The career's plane stands on its runway meanwhile and needs no holding.
  if (!InLevelMission()) return false;
  // The hints component is looked up at each call, and its absence means there are no hints to
  // wait for.
  const auto* hints = gameObject().GetComponent<FirstFlightHints>();
  return Shown(InputSelectionWindow) || (hints != nullptr && hints->Waiting());
}

// Only the continued flight has to hide the prompt by hand, because a reload replaces the scene
// that holds it. Both ways share the last line, which undoes the stop made by FailurePrompt.
void InGameUIHandler::OnRestart(bool ads) {
  if (ads) {
    levelHandler->ContinueFlight();
    Failure->SetActive(false);
  } else {
    // The reloaded scene picks the flight up from what is stored.
    engine::runtime().LoadSceneAsync(scenes::kFlight);
  }
  SetTimeScale(kFlying);
}

void InGameUIHandler::UpdateGoals() {
  CurrentGoals->text = engine::text::FormatInt(goalsCount) + " / 8";
}

// Gathers one row's seven references by position, so the order in each list must match the order
// of JobRow's members. Coin and cash objects have the same type, and swapping them would still
// compile. Rows count from 1; 0 or 4 throws.
InGameUIHandler::JobRow InGameUIHandler::Row(int r) const {
  switch (r) {
    case 1:
      return {m1_Destination, m1_Type, m1_Details, m1_Reward, m1_CurrencyCoin, m1_CurrencyCash, m1_Exp};
    case 2:
      return {m2_Destination, m2_Type, m2_Details, m2_Reward, m2_CurrencyCoin, m2_CurrencyCash, m2_Exp};
    case 3:
      return {m3_Destination, m3_Type, m3_Details, m3_Reward, m3_CurrencyCoin, m3_CurrencyCash, m3_Exp};
    default:
      throw engine::ArgumentError("the job board has rows 1 to 3, not " + std::to_string(r));
  }
}

// The board is filled before it is opened. OnBack closes it and returns the controls, whether or
// not a job was picked.
void InGameUIHandler::PromptMissions() {
  jobSystem->DisplayAvailableMissions();
  JobSelection->SetActive(true);
  Controls->SetActive(false);
}

void InGameUIHandler::TriggerReward() {
  Reward->SetActive(true);
  Controls->SetActive(false);
  jobSystem->GetRewardValues();
}

// The controls stay shown, unlike with the other dialogs; OnFastTravelOptionSelection brings back
// normal speed.
void InGameUIHandler::TriggerFastTravel() {
  FastTravel->SetActive(true);
  SetTimeScale(kSlowMotion);
}

// Multiplies coins and experience in the caller's own record, so a second call with the same
// record would multiply them again. The offer's label applies the multiplier once more to the
// already multiplied coins.
void InGameUIHandler::SetMissionData(Mission& mission) {
  mission.rewardCoin = job::Multiplied(mission.rewardCoin);
  mission.rewardExp = job::Multiplied(mission.rewardExp);
  const std::string coins = engine::text::FormatInt(mission.rewardCoin);
  TextAt(*MissionReward, kCoinLabel).text = coins;
  TextAt(*MissionReward, kExpLabel).text = engine::text::FormatInt(mission.rewardExp);
  TextAt(*MissionReward, kDoubleOfferLabel).text =
      engine::text::FormatInt(job::Multiplied(mission.rewardCoin));
  // The copy is taken after the multiplication, so the payment matches the labels and does not
  // depend on what the caller does with its record later.
  tempMission = mission;
  currencyReward = job::Multiplied(mission.rewardCoin);
  MissionReward->SetActive(true);
  Controls->SetActive(false);
}

void InGameUIHandler::OnBack() {
  JobSelection->SetActive(false);
  Controls->SetActive(true);
}

// OnBack serves as the closing step here, so choosing a job and leaving the board end in the same
// state.
void InGameUIHandler::SelectMission(int index) {
  jobSystem->BeginMission(index);
  OnBack();
  engine::log::Info("CurrentMission = {}", engine::settings().GetInt(keys::CurrentMission));
}

// OnBack is called for the controls that TriggerReward hid; the job board it also closes is
// normally hidden already.
void InGameUIHandler::OnRewardTake() {
  jobSystem->MissionComplete();
  UpdateCurrency();
  Reward->SetActive(false);
  UpdateCurrency();
  OnBack();
}

void InGameUIHandler::OnWatchAdsDoubleReward() {
  // The advertisement may end after this scene has gone, so the callback holds a Ref that it can
  // test instead of a bare this.
  engine::Ref<InGameUIHandler> self(this);
  AdManager::Instance().CallAddAndExecuteFunctionAfterSucces(ads::AD_X2MISIONFINISH,
                                                             {"InGameUIHandler.OnRewardTake", [self] {
                                                                if (!self) return;
                                                                // This is the first of the two payments;
                                                                // OnRewardTake makes the second and then closes the
                                                                // dialog.
                                                                self->jobSystem->MissionComplete();
                                                                self->OnRewardTake();
                                                              }});
}

// The experience is given on either answer, 200 for true and 500 for false, and may raise the
// level, whose bonus changes the balances.
void InGameUIHandler::OnFastTravelOptionSelection(bool option) {
  FastTravel->SetActive(false);
  levelHandler->HandleFastTravelOption(option);
  jobSystem->GiveEXP(option ? kFastTravelExp : kKeepFlyingExp);
  UpdateCurrency();  // a level-up's bonus
  SetTimeScale(kFlying);
}

// Pays coins and experience from the kept copy, then starts the next scene. Emptying tempMission
// means a further call pays nothing, and an advertisement that finishes late finds nothing to pay
// from. With no record at all it only moves on.
void InGameUIHandler::TakeMissionReward() {
  SetTimeScale(kFlying);
  if (tempMission) {
    CurrencyManager& bank = jobSystem->GetCurrencyManager();
    bank.UpdateCurrency(std::string(currency::COIN), tempMission->rewardCoin);
    bank.UpdateCurrency(std::string(currency::EXP), tempMission->rewardExp);
  }
  tempMission.reset();
  StartCoroutine(LoadNextSceneRoutine());
}

void InGameUIHandler::TakeMissionDoubleReward() {
  SetTimeScale(kFlying);
  TextAt(*MissionReward, kCoinLabel).text = engine::text::FormatInt(currencyReward);
  engine::Ref<InGameUIHandler> self(this);
  AdManager::Instance().CallAddAndExecuteFunctionAfterSucces(
      ads::AD_X2MISIONFINISH, {"InGameUIHandler.PayDoubledMissionReward", [self] {
                                 // Taken already (or the scene is gone): nothing left to pay from.
                                 if (!self || !self->tempMission) return;
                                 // Pays the coins one extra time and leaves tempMission filled, so
                                 // TakeMissionReward still pays the normal share. With a
                                 // rewardCoin of 500 the bank gets 500 here and 500 there, while
                                 // the experience is paid once.
                                 self->jobSystem->GetCurrencyManager().UpdateCurrency(
                                     std::string(currency::COIN), self->tempMission->rewardCoin);
                                 // Hiding the offer after the payment keeps its button from being
                                 // used for another one.
                                 ChildAt(*self->MissionReward, kDoubleOffer).SetActive(false);
                               }});
}

// Moves on without paying: a reward still held in tempMission is not handed to the bank here.
void InGameUIHandler::NextMission() {
  StartCoroutine(LoadNextSceneRoutine());
}

// The flag makes this a single payment of 125 experience per flight; later calls return before
// touching anything.
void InGameUIHandler::OnSeatbeltExpReward() {
  if (seatbeltReward) return;
  jobSystem->GiveEXP(kSeatbeltExp);
  UpdateCurrency();  // a level-up's bonus
  seatbeltReward = true;
  seatbeltText->SetActive(false);
}

// Only a stored LastMission of exactly 1 leads to the menu; any other value loads the flight scene
// again. The value is read before the load begins.
engine::Routine InGameUIHandler::LoadNextSceneRoutine() {
  const bool last = engine::settings().GetInt(keys::LastMission) == 1;
  auto load = engine::runtime().LoadSceneAsync(last ? scenes::kMenu : scenes::kFlight);
  // One frame at a time, with nothing captured in the wait: the routine may be destroyed
  // while it waits (the load replaces this scene).
  while (!load->isDone) co_await engine::NextFrame();
}

// The strings are the names by which the registry knows the members, so they are kept apart from
// the C++ names and must match what scenes use. tempMission is not listed and exists only at run
// time; SetMissionData, FlightHeld and Row are not operations and are called from C++ alone.
void InGameUIHandler::Register(engine::TypeRegistry& types) {
  using H = InGameUIHandler;
  types.Component<H>("InGameUIHandler")
      .Field("jobSystem", &H::jobSystem)
      .Field("levelHandler", &H::levelHandler)
      .Field("Controls", &H::Controls)
      .Field("JobSelection", &H::JobSelection)
      .Field("Reward", &H::Reward)
      .Field("MissionReward", &H::MissionReward)
      .Field("FastTravel", &H::FastTravel)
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
      .Field("m1_Destination", &H::m1_Destination)
      .Field("m1_Type", &H::m1_Type)
      .Field("m1_Details", &H::m1_Details)
      .Field("m1_Reward", &H::m1_Reward)
      .Field("m1_CurrencyCoin", &H::m1_CurrencyCoin)
      .Field("m1_CurrencyCash", &H::m1_CurrencyCash)
      .Field("m1_Exp", &H::m1_Exp)
      .Field("m2_Destination", &H::m2_Destination)
      .Field("m2_Type", &H::m2_Type)
      .Field("m2_Details", &H::m2_Details)
      .Field("m2_Reward", &H::m2_Reward)
      .Field("m2_CurrencyCoin", &H::m2_CurrencyCoin)
      .Field("m2_CurrencyCash", &H::m2_CurrencyCash)
      .Field("m2_Exp", &H::m2_Exp)
      .Field("m3_Destination", &H::m3_Destination)
      .Field("m3_Type", &H::m3_Type)
      .Field("m3_Details", &H::m3_Details)
      .Field("m3_Reward", &H::m3_Reward)
      .Field("m3_CurrencyCoin", &H::m3_CurrencyCoin)
      .Field("m3_CurrencyCash", &H::m3_CurrencyCash)
      .Field("m3_Exp", &H::m3_Exp)
      .Field("rewardValue", &H::rewardValue)
      .Field("rewardCurrencyCoin", &H::rewardCurrencyCoin)
      .Field("rewardCurrencyCash", &H::rewardCurrencyCash)
      .Field("rewardDoubleValue", &H::rewardDoubleValue)
      .Field("rewardDoubleCurrencyCoin", &H::rewardDoubleCurrencyCoin)
      .Field("rewardDoubleCurrencyCash", &H::rewardDoubleCurrencyCash)
      .Field("rewardExp", &H::rewardExp)
      .Field("seatbeltReward", &H::seatbeltReward)
      .Field("seatbeltText", &H::seatbeltText)
      .Field("currencyReward", &H::currencyReward)
      .Field("goalsCount", &H::goalsCount)
      .Field("pauseStopsTime", &H::pauseStopsTime)
      .Field("holdFlightWhileShown", &H::holdFlightWhileShown)
      .Field("careerOnly", &H::careerOnly)
      .Operation("UpdateCurrency", &H::UpdateCurrency)
      .Operation("OnInputType", &H::OnInputType)
      .Operation("OpenInputSelectionWindow", &H::OpenInputSelectionWindow)
      .Operation("OnWorldMapEnable", &H::OnWorldMapEnable)
      .Operation("OnWorldMapResume", &H::OnWorldMapResume)
      .Operation("OnPause", &H::OnPause)
      .Operation("OnResume", &H::OnResume)
      .Operation("CloseInputSelectionWindow", &H::CloseInputSelectionWindow)
      .Operation("FailurePrompt", &H::FailurePrompt)
      .Operation("OnRestart", &H::OnRestart)
      .Operation("UpdateGoals", &H::UpdateGoals)
      .Operation("PromptMissions", &H::PromptMissions)
      .Operation("TriggerReward", &H::TriggerReward)
      .Operation("TriggerFastTravel", &H::TriggerFastTravel)
      .Operation("OnBack", &H::OnBack)
      .Operation("SelectMission", &H::SelectMission)
      .Operation("OnRewardTake", &H::OnRewardTake)
      .Operation("OnWatchAdsDoubleReward", &H::OnWatchAdsDoubleReward)
      .Operation("OnFastTravelOptionSelection", &H::OnFastTravelOptionSelection)
      .Operation("TakeMissionReward", &H::TakeMissionReward)
      .Operation("TakeMissionDoubleReward", &H::TakeMissionDoubleReward)
      .Operation("NextMission", &H::NextMission)
      .Operation("OnSeatbeltExpReward", &H::OnSeatbeltExpReward);
}

}  // namespace game

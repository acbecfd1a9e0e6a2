#pragma once
// The flight scene's interface controller: the readouts while flying, the balances and the
// level-goal counter, the choice of control scheme, pause, world map, the top banner and the
// failure prompt after a crash. Every panel, button and label is scene content that this
// component only shows, hides or writes.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"
#include "engine/ui/Widgets.h"
#include "game/profile/SaveRecords.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class JobSystem;
class LevelHandler;

// The values stored under "INPUT"; anything else means no scheme has been chosen yet.
namespace input_scheme {
inline constexpr std::string_view JOYSTICK = "JOYSTICK";
inline constexpr std::string_view KEYS = "KEYS";
}  // namespace input_scheme

// The colours of reward amounts: coins yellow, cash green.
namespace reward_colour {
inline constexpr engine::Color Coin{1.f, 0.9215686f, 0.01568628f, 1.f};
inline constexpr engine::Color Cash{0.f, 1.f, 0.f, 1.f};
}  // namespace reward_colour

class InGameUIHandler : public engine::Component {
 public:
  engine::Ref<JobSystem> jobSystem;
  engine::Ref<LevelHandler> levelHandler;
  engine::Ref<engine::GameObject> Controls;
  engine::Ref<engine::GameObject> JobSelection;
  engine::Ref<engine::GameObject> Reward;
  engine::Ref<engine::GameObject> MissionReward;  // the level reward; its labels by child path
  engine::Ref<engine::GameObject> FastTravel;
  engine::Ref<engine::GameObject> Failure;
  engine::Ref<engine::GameObject> InputSelectionWindow;
  engine::Ref<engine::GameObject> ButtonInput;
  engine::Ref<engine::GameObject> JoystickInput;
  engine::Ref<engine::GameObject> WorldMap;
  engine::Ref<engine::GameObject> Pause;
  engine::Ref<engine::GameObject> Back;
  engine::Ref<engine::GameObject> Panel;
  engine::Ref<engine::GameObject> PausePanel;
  engine::Ref<engine::GameObject> LevelsPausePanel;
  engine::Ref<engine::GameObject> LevelGoals;
  engine::Ref<engine::Text> destination;
  engine::Ref<engine::Text> Ground;
  engine::Ref<engine::Text> Distance;
  engine::Ref<engine::Text> Power;
  engine::Ref<engine::Text> Speed;
  engine::Ref<engine::Text> CurrentGoals;
  engine::Ref<engine::Text> currentCoin;
  engine::Ref<engine::Text> currentCash;
  engine::Ref<engine::Text> m1_Destination;
  engine::Ref<engine::Text> m1_Type;
  engine::Ref<engine::Text> m1_Details;
  engine::Ref<engine::Text> m1_Reward;
  engine::Ref<engine::GameObject> m1_CurrencyCoin;
  engine::Ref<engine::GameObject> m1_CurrencyCash;
  engine::Ref<engine::Text> m1_Exp;
  engine::Ref<engine::Text> m2_Destination;
  engine::Ref<engine::Text> m2_Type;
  engine::Ref<engine::Text> m2_Details;
  engine::Ref<engine::Text> m2_Reward;
  engine::Ref<engine::GameObject> m2_CurrencyCoin;
  engine::Ref<engine::GameObject> m2_CurrencyCash;
  engine::Ref<engine::Text> m2_Exp;
  engine::Ref<engine::Text> m3_Destination;
  engine::Ref<engine::Text> m3_Type;
  engine::Ref<engine::Text> m3_Details;
  engine::Ref<engine::Text> m3_Reward;
  engine::Ref<engine::GameObject> m3_CurrencyCoin;
  engine::Ref<engine::GameObject> m3_CurrencyCash;
  engine::Ref<engine::Text> m3_Exp;
  engine::Ref<engine::Text> rewardValue;
  engine::Ref<engine::GameObject> rewardCurrencyCoin;
  engine::Ref<engine::GameObject> rewardCurrencyCash;
  engine::Ref<engine::Text> rewardDoubleValue;
  engine::Ref<engine::GameObject> rewardDoubleCurrencyCoin;
  engine::Ref<engine::GameObject> rewardDoubleCurrencyCash;
  engine::Ref<engine::Text> rewardExp;
  bool seatbeltReward = false;  // the seatbelt bonus was given in this flight
  engine::Ref<engine::GameObject> seatbeltText;
  std::optional<Mission> tempMission;  // the level mission whose reward dialog is open
  int currencyReward = 0;              // the doubled coin amount the level dialog offers
  int goalsCount = 0;                  // goal rings passed in this flight; the rings raise it
  // False in a multiplayer room, whose world goes on for the others: pausing there only opens
  // the pause menu, and resuming closes it.
  bool pauseStopsTime = true;
  // Windows that hold the flight while they are up (the crash prompt): the plane stands where
  // it is (FlightController), in a room too, whose time runs on.
  std::vector<engine::Ref<engine::GameObject>> holdFlightWhileShown;
  // What of the HUD only the career uses (its seatbelt bonus, the gear and brakes of its take-offs
  // and landings, the distance to a job's destination): hidden in a level mission.
  std::vector<engine::Ref<engine::GameObject>> careerOnly;

  // Asks for the top banner; nothing waits for it.
  void Awake() override;
  // Balances, the stored control scheme (or the choice of one), the banner, normal time, and
  // in a level mission the goal counter shown and the career's own pieces hidden.
  void Start() override;
  // The back inputs close the topmost window that closes on back (ClosesOnBack); the pause key
  // (Escape, a controller's Start) does the same, and pauses the flight when none is open.
  // Late, so the flight's keys have seen this frame with the window still open (paused) and
  // none of them acts on the same press.
  void LateUpdate() override;

  // The stored coin and cash balances as plain decimals.
  void UpdateCurrency();
  // The pilot's choice in the selection window: shows that scheme and remembers it.
  void OnInputType(bool joystick);
  void OpenInputSelectionWindow();
  // The controls' choice closed without a new choice: the stored scheme's controls back under
  // it (they show when the pause menu is left).
  void CloseInputSelectionWindow();
  void OnWorldMapEnable();
  void OnWorldMapResume();
  void OnPause();
  void OnResume();
  // A crash: the failure event with the flown plane, the simulation stopped, the prompt shown.
  // Every report sends its own event.
  // In a room (pauseStopsTime false) time runs on; the prompt holds the plane instead.
  void FailurePrompt();
  // One of holdFlightWhileShown is up, or, in a level mission, which starts in the air, the
  // first flight's choice of controls or its hints (the FirstFlightHints beside this HUD).
  bool FlightHeld() const;
  // The failure prompt's choices: false reloads the flight scene, true lifts the plane and
  // flies on.
  void OnRestart(bool ads);
  // "<goalsCount> / 8": the total is fixed, the count is not clamped to it.
  void UpdateGoals();

  // One row of the job board, r = 1, 2 or 3.
  struct JobRow {
    engine::Ref<engine::Text> Destination, Type, Details, Reward;
    engine::Ref<engine::GameObject> CurrencyCoin, CurrencyCash;
    engine::Ref<engine::Text> Exp;
  };
  JobRow Row(int r) const;

  // The plane entered a job station: new jobs on the board, the board open.
  void PromptMissions();
  // The plane reached the job's destination: the reward dialog, filled from the stored job.
  void TriggerReward();
  // The fast-travel offer, in slow motion while it is open.
  void TriggerFastTravel();
  // A level mission was completed: its rewards times the multiplier, in the record itself.
  void SetMissionData(Mission& mission);

  void OnBack();
  void SelectMission(int index);
  // Pays the delivered job once and closes the dialog; the only way the dialog closes.
  void OnRewardTake();
  // After a rewarded advertisement: the job paid twice, then the dialog closes.
  void OnWatchAdsDoubleReward();
  void OnFastTravelOptionSelection(bool option);
  void TakeMissionReward();
  void TakeMissionDoubleReward();
  void NextMission();
  void OnSeatbeltExpReward();

  static void Register(engine::TypeRegistry& types);

 private:
  // The menu after the last level mission, otherwise the flight scene for the next one.
  engine::Routine LoadNextSceneRoutine();
};

}  // namespace game

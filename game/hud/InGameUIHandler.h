#pragma once
// The flight scene's interface controller: the readouts while flying, the balances and the
// level-goal counter, the choice of control scheme, pause, world map, the top banner and the
// failure prompt after a crash. Every panel, button and label is scene content that this
// component only shows, hides or writes.
#include <string_view>

#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Widgets.h"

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

class InGameUIHandler : public engine::Component {
 public:
  engine::Ref<JobSystem> jobSystem;
  engine::Ref<LevelHandler> levelHandler;
  engine::Ref<engine::GameObject> Controls;
  // The four dialog panels (job board, job reward, level reward, fast-travel offer) go here.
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
  // The job rows, the reward labels and the seatbelt and level-reward state go here.
  int goalsCount = 0;  // goal rings passed in this flight; the rings raise it

  // Asks for the top banner; nothing waits for it.
  void Awake() override;
  // Balances, the stored control scheme (or the choice of one), the banner, normal time, and
  // the goal counter in a level mission.
  void Start() override;

  // The stored coin and cash balances as plain decimals.
  void UpdateCurrency();
  // The pilot's choice in the selection window: shows that scheme and remembers it.
  void OnInputType(bool joystick);
  void OpenInputSelectionWindow();
  void OnWorldMapEnable();
  void OnWorldMapResume();
  void OnPause();
  void OnResume();
  // A crash: the failure event with the flown plane, the simulation stopped, the prompt shown.
  // Every report sends its own event.
  void FailurePrompt();
  // The failure prompt's choices: false reloads the flight scene, true lifts the plane and
  // flies on.
  void OnRestart(bool ads);
  // "<goalsCount> / 8": the total is fixed, the count is not clamped to it.
  void UpdateGoals();

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game

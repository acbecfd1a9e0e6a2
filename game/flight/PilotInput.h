#pragma once
// The pilot's pitch and roll on their way to the flight model: the on-screen attitude buttons
// and the keys hand their values here, and this component passes them on to the
// FlightController's own button targets with the pilot's options applied (sensitivity, pitch
// inverted or not) and the pitch trim added. The trim is a lasting pitch input: set once, it
// holds the nose against the model's steady sink, so level flight needs no tapping. It is
// shown on the HUD as whole steps, "Trim 8 up" (nose up), "Trim 0", "Trim 3 down".
// Pitch goes on as one sum, W = max(sum, 0) and S = min(sum, 0); the model smooths W and S
// alike and adds them, so this steers exactly as the two targets set apart would.
// The on-screen joystick is scaled through its outputScale, since the model reads it itself.
#include <string>

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Widgets.h"

namespace engine {
class TypeRegistry;
class Joystick;
}  // namespace engine

namespace game {

class FlightController;

class PilotInput : public engine::Component {
 public:
  // One trim step; at full throttle (engine output 2.5, pitch authority 12.5) eight steps
  // nose up hold the nose exactly against its sink of 2 degrees a second.
  static constexpr float kTrimStep = 0.02f;
  static constexpr int kTrimLimit = 40;  // steps either way
  // A level mission starts in the air at a fixed authority: this trim holds its nose level,
  // so a new pilot does not sink under the course's rings before learning the controls.
  static int LevelMissionTrim();

  engine::Ref<FlightController> flight;
  engine::Ref<engine::Text> trimText;
  int trimSteps = 0;  // positive: nose up

  // Finds the flight model when none is set and reads the pilot's options; a level mission
  // starts with the trim that holds the nose level.
  void Start() override;

  // The attitude buttons' values, with the signs of the FlightController's handlers.
  void OnFrontPitch(float value);
  void OnBackPitch(float value);
  void OnLeftRoll(float value);
  void OnRightRoll(float value);
  void OnTrimNoseUp();
  void OnTrimNoseDown();
  // Sets the trim to a number of steps, held to the limit.
  void SetTrim(int steps);
  // Reads the stored sensitivity and inversion again (the settings panel changed them).
  void ApplyOptions();

  // The trim as pitch input, in the model's sign: negative lifts the nose.
  float TrimInput() const { return -static_cast<float>(trimSteps) * kTrimStep; }
  static std::string TrimCaption(int steps);

  static void Register(engine::TypeRegistry& types);

 private:
  void SendPitch();
  void SendRoll();
  void ShowTrim();

  float front_ = 0.f, back_ = 0.f, left_ = 0.f, right_ = 0.f;
  float sensitivity_ = 1.f;
  bool inverted_ = false;
};

}  // namespace game

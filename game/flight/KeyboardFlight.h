#pragma once
// Keys and game controllers for the flight: they call the same FlightController operations
// as the HUD's on-screen controls, so both steer alike.
//   roll       left/a and right/d, the left stick across (axis "Horizontal"; "Roll" adds x/z
//              and the right stick)
//   pitch      up/w nose down, down/s nose up, the left stick forward and back ("Vertical")
//   yaw        q and e, the triggers ("Yaw")
//   throttle   +/- and PageUp/PageDown, the shoulder buttons ("ThrottleUp", "ThrottleDown"):
//              the throttle slider moves across its range in throttleSeconds
//   trim       End nose up, Home nose down, the d-pad right and left ("TrimNoseUp",
//              "TrimNoseDown"): one step a press, through the plane's PilotInput
//   G gear, B brakes, L lights, C camera. Where config/input defines the buttons "Gear",
//   "Brakes", "Lights" and "Camera", those are read instead, so a controller's buttons can
//   take them too (the shipped config gives each its key and a button: Y, X, d-pad up and B).
//   Pause (Escape, Start) is the HUD's, with its windows (InGameUIHandler).
// A control is only written when its value changes, so an on-screen button held down is
// not undone by keys left alone. The component belongs on the plane (or anywhere in the
// flight scene): without references set it takes the scene's first FlightController and the
// PilotInput beside it. Pitch and roll go through that PilotInput
// (the pilot's sensitivity, inversion and trim), or straight to the controller without one.
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class FlightController;
class PilotInput;

class KeyboardFlight : public engine::Component {
 public:
  // The values the HUD's held buttons send while pressed (the flight scene's content uses the
  // same). At full throttle 1.5 turns the nose about 19 degrees a second in pitch or roll.
  static constexpr float kRoll = 1.5f;
  static constexpr float kPitch = 1.5f;
  static constexpr float kYaw = 1.f;

  engine::Ref<FlightController> flight;
  engine::Ref<PilotInput> pilot;
  float throttleSeconds = 2.f;

  void Start() override;
  void Update() override;

  static void Register(engine::TypeRegistry& types);

 private:
  // Sends value through set when it differs from what this component sent last.
  template <class F>
  void Send(float& last, float value, F set);
  bool Pressed(const char* button, const char* key) const;

  float leftRoll_ = 0.f, rightRoll_ = 0.f, frontPitch_ = 0.f, backPitch_ = 0.f, leftYaw_ = 0.f,
        rightYaw_ = 0.f;
};

}  // namespace game

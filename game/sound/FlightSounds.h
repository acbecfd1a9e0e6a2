#pragma once
// The sounds of the player's plane, on the plane's object beside its FlightController: the
// engine's note, whose rate and loudness follow the engine output; the wind, growing with the
// speed the plane moves at; the gear motor when the gear goes up or down; a thump and a tyre
// screech when the wheels meet the runway after flight; the crash. The loops fall silent
// while the game's time stands still (the pause panel, the failure prompt).
#include "engine/audio/Mixer.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"
#include "game/sound/MotionTracker.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class FlightController;

class FlightSounds : public engine::Component {
 public:
  // The engine note: rate and gain at no output and at full output.
  static constexpr float kIdlePitch = 0.6f, kFullPitch = 1.7f;
  static constexpr float kIdleGain = 0.2f, kFullGain = 0.6f;
  // The wind is at its loudest from this speed (world units a second) on.
  static constexpr float kWindFullSpeed = 30.f;
  static constexpr float kWindGain = 0.45f;
  // A touchdown counts after this long in the air.
  static constexpr float kAirborneSeconds = 0.5f;

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  // The crash detectors' report: plays the crash once and silences the engine.
  void OnCrash();

  // The engine output as a share of full throttle, 0..1.
  float EngineShare() const;
  static void Register(engine::TypeRegistry& types);

 private:
  void Loops(float dt);
  void Events(float dt);
  void StopLoops();

  engine::Ref<FlightController> flight_;
  engine::audio::VoiceId engine_, wind_, crash_;
  MotionTracker motion_;
  bool wheelsOpen_ = true;
  bool wasGrounded_ = true;
  float airborne_ = 0.f;
  bool crashed_ = false;
};

}  // namespace game

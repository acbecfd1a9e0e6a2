#pragma once
// The engine of a plane another player flies, heard from this client's camera: its note is
// louder the nearer the plane is and higher the faster it flies, and it rises as the plane
// comes closer and falls as it goes away, so a plane passing close by is heard coming and
// going. The room gives one to each copy of another player's plane; a copy out of hearing
// holds no voice.
#include "engine/audio/Mixer.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "game/sound/MotionTracker.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class RemotePlaneSound : public engine::Component {
 public:
  // Heard at its loudest within kNearDistance, fading with distance, silent from
  // kHearingDistance on (world units).
  static constexpr float kNearDistance = 12.f;
  static constexpr float kHearingDistance = 600.f;
  static constexpr float kGain = 0.5f;
  // The share of kGain a plane at rest is heard at (its engine idling).
  static constexpr float kRestShare = 0.35f;
  // The note's rate at rest and at kFullSpeed (world units a second) and beyond.
  static constexpr float kRestPitch = 0.7f, kFullPitch = 1.5f;
  static constexpr float kFullSpeed = 30.f;
  // The speed of sound the rise and fall are worked out with, in world units a second: the
  // world is drawn small, so it is scaled with it.
  static constexpr float kSoundSpeed = 150.f;

  struct Heard {
    float gain = 0.f;
    float pitch = 1.f;
  };
  // How the engine is heard from `listener`, the plane being at `at` and moving at `velocity`.
  static Heard HeardFrom(const engine::Vec3& listener, const engine::Vec3& at, const engine::Vec3& velocity);

  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool playing() const;

  static void Register(engine::TypeRegistry& types);

 private:
  void Stop();

  engine::audio::VoiceId voice_;
  MotionTracker motion_;
};

}  // namespace game

/*
 * Turns the plane's flight state into sound once a frame. Update measures the motion first,
 * because Loops sets the wind from it and Events the strength of a touchdown. Events finds gear
 * changes and landings by comparing with the values kept from the previous frame. OnCrash sets
 * crashed_, which mutes the engine in Loops until Events sees time running and the crash voice
 * ended.
 */
#include "game/sound/FlightSounds.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/ui/Widgets.h"
#include "game/flight/FlightController.h"
#include "game/sound/GameSounds.h"

namespace game {
namespace {

constexpr float kFullThrottle = 2.5f;  // the throttle slider's top when it has none
constexpr float kHardSink = 5.f;       // world units a second down: the loudest thump

// Null without a current engine, so that StopLoops can still run then and just forget its voices.
engine::audio::Mixer* MixerOrNull() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e != nullptr ? &e->audio().mixer() : nullptr;
}

}  // namespace

void FlightSounds::Start() {
  flight_ = gameObject().GetComponent<FlightController>();
  // Taken from the plane so that the first Update does not play the gear motor for a change that
  // never happened.
  if (flight_) wheelsOpen_ = flight_->openWheels;
}

float FlightSounds::EngineShare() const {
  if (!flight_) return 0.f;
  const float full =
      flight_->slider && flight_->slider->maxValue > 0.f ? flight_->slider->maxValue : kFullThrottle;
  return std::clamp(flight_->speedOPlane / full, 0.f, 1.f);
}

void FlightSounds::Update() {
  if (!flight_) return;
  sound::ApplyVolume();
  const float dt = engine::time().deltaTime;
  if (flight_->planeEngine) motion_.Track(flight_->planeEngine->transform().position(), dt);
  Loops(dt);
  Events(dt);
}

void FlightSounds::Loops(float dt) {
  engine::audio::AudioSystem& audio = engine::audioSystem();
  engine::audio::Mixer& mixer = audio.mixer();
  if (!mixer.IsPlaying(engine_)) engine_ = audio.Play(sound::kEngine, {0.f, kIdlePitch, true});
  if (!mixer.IsPlaying(wind_)) wind_ = audio.Play(sound::kWind, {0.f, 1.f, true});
  const bool running = dt > 0.f;  // no time passing: the pause panel or the failure prompt
  const float share = EngineShare();
  mixer.SetPitch(engine_, kIdlePitch + (kFullPitch - kIdlePitch) * share);
  mixer.SetGain(engine_, running && !crashed_ ? kIdleGain + (kFullGain - kIdleGain) * share : 0.f);
  const float wind = std::clamp(glm::length(motion_.velocity()) / kWindFullSpeed, 0.f, 1.f);
  mixer.SetPitch(wind_, 0.8f + 0.5f * wind);
  // Squared, so the wind stays faint at low speed: at 15 units a second the gain is 0.45 * 0.25,
  // about 0.11.
  mixer.SetGain(wind_, running ? kWindGain * wind * wind : 0.f);
}

void FlightSounds::Events(float dt) {
  if (flight_->openWheels != wheelsOpen_) {
    wheelsOpen_ = flight_->openWheels;
    sound::Play(sound::kGear, 0.7f, wheelsOpen_ ? 1.f : 1.06f);
  }
  const bool grounded = flight_->isGrounded;
  // The starting values, grounded with no air time, keep a plane that begins on the runway silent;
  // a hop shorter than half a second makes no sound either.
  if (grounded && !wasGrounded_ && airborne_ >= kAirborneSeconds) {
    // Sinking at 2 units a second plays at 0.4; anything under 1.75 still gets 0.35.
    const float sink = std::clamp(-motion_.velocity().y / kHardSink, 0.35f, 1.f);
    const float roll = std::clamp(glm::length(motion_.velocity()) / kWindFullSpeed, 0.3f, 1.f);
    sound::Play(sound::kTouchdown, sink);
    sound::Play(sound::kScreech, 0.6f * roll);
  }
  // Comes after the landing test, which needs the air time this clears.
  airborne_ = grounded ? 0.f : airborne_ + dt;
  wasGrounded_ = grounded;
  // Ready for another crash once the flight goes on (a continue after an advertisement).
  if (crashed_ && dt > 0.f) {
    engine::audio::Mixer* mixer = MixerOrNull();
    if (mixer != nullptr && !mixer->IsPlaying(crash_)) crashed_ = false;
  }
}

void FlightSounds::OnCrash() {
  if (crashed_) return;  // one crash, however many contacts report it
  crashed_ = true;
  crash_ = sound::Play(sound::kCrash);
}

void FlightSounds::StopLoops() {
  if (engine::audio::Mixer* mixer = MixerOrNull()) {
    mixer->Stop(engine_);
    mixer->Stop(wind_);
  }
  engine_ = wind_ = {};
}

void FlightSounds::OnDisable() {
  StopLoops();
}

void FlightSounds::OnDestroy() {
  StopLoops();
}

void FlightSounds::Register(engine::TypeRegistry& types) {
  types.Component<FlightSounds>("FlightSounds");
}

}  // namespace game

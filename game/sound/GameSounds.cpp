/*
 * Plays one-shots through the current engine, bringing the mixer's master volume up to date before
 * each; without an engine nothing is played.
 */
#include "game/sound/GameSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Widgets.h"

namespace game::sound {
namespace {

constexpr float kClickGain = 0.5f;

}  // namespace

void ApplyVolume() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  if (e == nullptr) return;
  const float v = e->settings().GetFloat(kVolumeKey, kDefaultVolume);
  // std::clamp would let a NaN through, so a non-finite stored value becomes the default instead;
  // a stored 1.4 becomes 1.
  e->audio().mixer().SetMasterVolume(std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : kDefaultVolume);
}

engine::audio::VoiceId Play(std::string_view name, float gain, float pitch) {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  if (e == nullptr) return {};
  ApplyVolume();
  // A level-up pays coins and cash at once: one chime, not two at double loudness.
  return e->audio().PlayOncePerFrame(name, {gain, pitch, false});
}

void InstallInterfaceClicks() {
  engine::Button::SetPressObserver([](engine::Button&) { Play(kClick, kClickGain); });
}

}  // namespace game::sound

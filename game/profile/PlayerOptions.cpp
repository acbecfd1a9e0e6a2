#include "game/profile/PlayerOptions.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/storage/SettingsStore.h"

namespace game::options {
namespace {

// A value that is not a number reads as the default, anything else is held to its range.
float Held(float value, float fallback, float lo, float hi) {
  if (!std::isfinite(value)) return fallback;
  return std::clamp(value, lo, hi);
}

// Steps of a setting add up exactly: 0.8 + 0.1 is stored as 0.9, not 0.90000004.
float Hundredths(float value) {
  return std::round(value * 100.f) / 100.f;
}

}  // namespace

float Volume() {
  return Held(engine::settings().GetFloat(SoundVolume, kDefaultVolume), kDefaultVolume, 0.f, 1.f);
}

bool PitchInverted() {
  return engine::settings().GetInt(InvertPitch) != 0;
}

float Sensitivity() {
  return Held(engine::settings().GetFloat(ControlSensitivity, kDefaultSensitivity), kDefaultSensitivity,
              kMinSensitivity, kMaxSensitivity);
}

void SetVolume(float volume) {
  engine::settings().SetFloat(SoundVolume, Hundredths(Held(volume, kDefaultVolume, 0.f, 1.f)));
}

void SetPitchInverted(bool inverted) {
  engine::settings().SetInt(InvertPitch, inverted ? 1 : 0);
}

void SetSensitivity(float sensitivity) {
  engine::settings().SetFloat(ControlSensitivity, Hundredths(Held(sensitivity, kDefaultSensitivity,
                                                                  kMinSensitivity, kMaxSensitivity)));
}

}  // namespace game::options

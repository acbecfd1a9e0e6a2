#pragma once
// The game's sounds: their names (the files under assets/sounds, made by
// tools/make_sound_content.py), the player's volume setting, and one-shots played from
// anywhere in the game. Interface clicks come from every button press.
#include <string_view>

#include "engine/audio/Mixer.h"

namespace game::sound {

inline constexpr std::string_view kEngine = "engine";  // loop; its note is ENGINE_HZ at rate 1
inline constexpr std::string_view kWind = "wind";      // loop
inline constexpr std::string_view kGear = "gear";
inline constexpr std::string_view kTouchdown = "touchdown";
inline constexpr std::string_view kScreech = "screech";
inline constexpr std::string_view kCrash = "crash";
inline constexpr std::string_view kClick = "click";
inline constexpr std::string_view kChime = "chime";

// The master volume, 0..1, written by the settings panel.
inline constexpr std::string_view kVolumeKey = "SoundVolume";
inline constexpr float kDefaultVolume = 0.8f;

// Sets the mixer's master volume from the settings store (read each time: the settings
// panel may have changed it).
void ApplyVolume();
// Plays a one-shot at the stored volume; nothing without a running engine.
engine::audio::VoiceId Play(std::string_view name, float gain = 1.f, float pitch = 1.f);
// Every button press clicks from now on.
void InstallInterfaceClicks();

}  // namespace game::sound

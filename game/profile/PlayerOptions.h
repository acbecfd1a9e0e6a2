#pragma once
// The pilot's own options, kept in the settings store beside the profile: sound volume,
// inverted pitch, control sensitivity, whether the first flight's hints were shown and the nick
// name last typed for the rooms. The
// control scheme is the stored "INPUT" of the flight HUD. Readers clamp what they read, so a
// damaged value cannot make the controls useless.
#include <string_view>

namespace game::options {

inline constexpr std::string_view SoundVolume = "SoundVolume";                      // float 0..1
inline constexpr std::string_view InvertPitch = "InvertPitch";                      // int 0 or 1
inline constexpr std::string_view ControlSensitivity = "ControlSensitivity";        // float
inline constexpr std::string_view FirstFlightHintsShown = "FirstFlightHintsShown";  // int 0 or 1
inline constexpr std::string_view LastNickname = "LastNickname";                    // string

inline constexpr float kDefaultVolume = 0.8f;
inline constexpr float kVolumeStep = 0.1f;
inline constexpr float kDefaultSensitivity = 1.f;
inline constexpr float kMinSensitivity = 0.25f;
inline constexpr float kMaxSensitivity = 2.f;
inline constexpr float kSensitivityStep = 0.25f;

float Volume();
bool PitchInverted();
float Sensitivity();

void SetVolume(float volume);
void SetPitchInverted(bool inverted);
void SetSensitivity(float sensitivity);

}  // namespace game::options

#pragma once
// The audio device through SDL2: SDL's audio thread pulls each block straight from the mixer.
// SDL converts the mixer's mono float samples to whatever the device plays. The driver is
// SDL's choice (SDL_AUDIODRIVER=dummy plays into nothing, for machines without sound).
#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"

namespace engine::audio_backend {

// Opens the default device on the mixer, or returns none with the reason in error. The mixer
// must outlive the returned output.
std::unique_ptr<audio::AudioOutput> OpenSdlAudio(audio::Mixer& mixer, std::string& error);

}  // namespace engine::audio_backend

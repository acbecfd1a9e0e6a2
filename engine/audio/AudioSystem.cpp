/*
 * Turns sound names into mixer voices. Play asks Get for the sound, which comes from the table or
 * is loaded from disk, and hands it to the mixer; a failed load is remembered by name and not
 * tried again by Play. The tables have no lock of their own, so calls that touch them must not
 * overlap. NextFrame has to run each frame, or PlayOncePerFrame keeps refusing names it has
 * already seen.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <utility>

#include "engine/runtime/Log.h"

namespace engine::audio {

AudioSystem::AudioSystem(std::filesystem::path soundsFolder, int sampleRate)
    : folder_(std::move(soundsFolder)), mixer_(sampleRate) {}

AudioSystem::~AudioSystem() {
  output_.reset();
}

const Sound& AudioSystem::Get(std::string_view name) {
  const std::string key(name);
  if (auto it = sounds_.find(key); it != sounds_.end()) return *it->second;
  auto sound = std::make_unique<Sound>(LoadWav(folder_ / (key + ".wav")));
  // The unique_ptr keeps a Sound's address fixed when the table rehashes; voices hold that
  // address.
  return *sounds_.emplace(key, std::move(sound)).first->second;
}

VoiceId AudioSystem::Play(std::string_view name, const PlayParams& params) {
  const std::string key(name);
  if (failed_.contains(key)) return {};
  try {
    return mixer_.Play(Get(name), params);
  } catch (const SoundError& e) {
    failed_.emplace(key, e.what());
    log::Error("sound: {}", e.what());
    return {};
  }
}

VoiceId AudioSystem::PlayOncePerFrame(std::string_view name, const PlayParams& params) {
  if (std::find(startedThisFrame_.begin(), startedThisFrame_.end(), name) != startedThisFrame_.end())
    return {};
  startedThisFrame_.emplace_back(name);
  return Play(name, params);
}

void AudioSystem::NextFrame() {
  startedThisFrame_.clear();
}

void AudioSystem::SetSilence(Silence reason, bool on) {
  const auto bit = static_cast<uint8_t>(reason);
  // Each reason owns a bit: with both set the value is 3, and clearing AppPaused leaves 2, still
  // muted.
  silence_ = on ? static_cast<uint8_t>(silence_ | bit) : static_cast<uint8_t>(silence_ & ~bit);
  mixer_.SetMuted(silence_ != 0);
}

void AudioSystem::SetOutput(std::unique_ptr<AudioOutput> output) {
  output_.reset();
  output_ = std::move(output);
}

}  // namespace engine::audio

#pragma once
// The engine's sound: the mixer, the sounds it plays (WAV files under the content's sounds/
// folder, loaded once by name and kept), the reasons to be silent, and the device that
// drains the mix when there is one. Without a device (headless runs, tests) everything works
// the same and the mix can be rendered by hand: mixer().Render(...).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/Sound.h"

namespace engine::audio {

// Something that drains the mixer (the audio device). Closing it (destroying it) stops the
// draining before it returns.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual std::string description() const = 0;
};

// Why the game is silent; the mixer is muted while any reason holds.
enum class Silence : uint8_t {
  AppPaused = 1,    // the app is in the background
  GameCovered = 2,  // a full-screen overlay (an advertisement) covers the game
};

class AudioSystem {
 public:
  explicit AudioSystem(std::filesystem::path soundsFolder, int sampleRate = Mixer::kDefaultRate);
  ~AudioSystem();  // the output goes first, so nothing renders from a mixer that is gone
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  Mixer& mixer() { return mixer_; }

  // The sound `name` (sounds/<name>.wav), loaded on first use and kept. Throws SoundError
  // when the file is missing or malformed.
  const Sound& Get(std::string_view name);
  // Starts the sound `name`; a sound that cannot be loaded is logged once and plays nothing.
  VoiceId Play(std::string_view name, const PlayParams& params);
  // The same, unless this sound was already started this way in this frame.
  VoiceId PlayOncePerFrame(std::string_view name, const PlayParams& params);
  // The engine's frame began (for PlayOncePerFrame).
  void NextFrame();

  void SetSilence(Silence reason, bool on);
  bool silent() const { return silence_ != 0; }

  void SetOutput(std::unique_ptr<AudioOutput> output);
  bool hasOutput() const { return output_ != nullptr; }

 private:
  std::filesystem::path folder_;
  Mixer mixer_;
  std::unordered_map<std::string, std::unique_ptr<Sound>> sounds_;
  std::unordered_map<std::string, std::string> failed_;  // name -> the error, logged once
  std::vector<std::string> startedThisFrame_;
  uint8_t silence_ = 0;
  std::unique_ptr<AudioOutput> output_;  // last member: closed before the rest go
};

}  // namespace engine::audio

#pragma once
// The mixer: a fixed set of voices, each playing a sound at a gain and a playback rate
// (pitch), looping or once, summed into one mono stream under a master volume and a mute.
//
// Two sides. The game thread starts, changes and stops voices; whoever drains the output
// (the audio device's thread, or a test) calls Render. They share only a small table of the
// voices' settings behind a lock that either side holds for a copy of that table, never while
// mixing, so neither waits on the other's work. Render itself is for one thread at a time.
//
// Gain changes (a voice's, the master's, a mute) glide over kGlideFrames samples instead of
// jumping, so they never click. A sound must outlive the voices playing it (AudioSystem keeps
// every sound it loaded for its whole life).
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "engine/audio/Sound.h"

namespace engine::audio {

// A voice as started by Play; stale once the voice ended or its slot was given to another
// sound, after which every call on it does nothing.
struct VoiceId {
  uint32_t slot = 0;
  uint32_t generation = 0;  // 0: no voice
  explicit operator bool() const { return generation != 0; }
};

struct PlayParams {
  float gain = 1.f;   // 0..4
  float pitch = 1.f;  // playback rate: 2 = an octave up and twice as fast
  bool loop = false;
};

class Mixer {
 public:
  static constexpr int kVoices = 32;
  static constexpr int kDefaultRate = 48000;
  static constexpr int kGlideFrames = 256;
  static constexpr float kMaxGain = 4.f;
  static constexpr float kMinPitch = 0.05f;
  static constexpr float kMaxPitch = 8.f;

  explicit Mixer(int sampleRate = kDefaultRate);
  int sampleRate() const { return sampleRate_; }

  // ---- The game's side
  // Starts a voice. With every voice busy it takes over the one-shot that started longest
  // ago (a loop is never taken); none is started when all are loops.
  VoiceId Play(const Sound& sound, const PlayParams& params);
  void SetGain(VoiceId voice, float gain);
  void SetPitch(VoiceId voice, float pitch);
  void Stop(VoiceId voice);
  void StopAll();
  bool IsPlaying(VoiceId voice) const;
  int playingVoices() const;
  // How many voices play this sound now.
  int VoicesPlaying(const Sound& sound) const;
  void SetMasterVolume(float volume);  // clamped to 0..1
  float masterVolume() const;
  void SetMuted(bool muted);
  bool muted() const;

  // ---- The output's side
  // The next `frames` samples of the mix, in -1..1, written over out. Voices advance whether
  // or not they are heard (muted, at gain 0): a one-shot muted half-way ends on time.
  void Render(float* out, size_t frames);
  // Samples rendered since the mixer was made.
  uint64_t renderedFrames() const;

 private:
  struct Setting {  // the game's side, guarded by mutex_
    const Sound* sound = nullptr;
    float gain = 0.f;
    float pitch = 1.f;
    bool loop = false;
    bool active = false;
    uint32_t generation = 0;
    uint64_t startOrder = 0;
  };
  struct Playback {  // the output's side only
    uint32_t generation = 0;
    double position = 0.0;  // in the sound's samples
    float gain = 0.f;       // as heard now, gliding towards the setting's
  };
  struct Shared {
    std::array<Setting, kVoices> voices;
    float master = 1.f;
    bool muted = false;
  };

  Setting* Find(VoiceId voice);
  const Setting* Find(VoiceId voice) const;
  int FreeSlot() const;
  // Mixes one voice into out; false when a one-shot reached its end.
  bool MixVoice(const Setting& s, Playback& p, float* out, size_t frames) const;

  int sampleRate_;
  mutable std::mutex mutex_;
  Shared shared_;
  uint64_t nextStart_ = 1;
  // The output's side.
  std::array<Playback, kVoices> playback_{};
  float heardMaster_ = 1.f;
  std::atomic<uint64_t> rendered_ = 0;
  std::mutex renderMutex_;
};

}  // namespace engine::audio

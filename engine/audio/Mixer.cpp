/*
 * Keeps a table of voice settings and mixes it into blocks of samples. Play, Stop and the setters
 * edit shared_ under mutex_; Render copies it, mixes from the copy using positions of its own in
 * playback_, then locks again to mark the one-shots that ended. A slot's generation ties the two
 * sides together: it tells Render when to start a slot afresh, and makes ids of replaced voices
 * stale.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {
namespace {

// A change of 1.0 takes 256 samples, so a glide from 0 to 4 takes 1024.
constexpr float kGlideStep = 1.f / static_cast<float>(Mixer::kGlideFrames);

// One sample's step of a gain gliding towards its target.
float Glide(float heard, float target) {
  // The last step shrinks to the distance left, so the gain never swings past its target.
  return heard == target ? heard : heard + std::clamp(target - heard, -kGlideStep, kGlideStep);
}

float ClampGain(float gain) {
  return std::isfinite(gain) ? std::clamp(gain, 0.f, Mixer::kMaxGain) : 0.f;
}

float ClampPitch(float pitch) {
  // NaN would pass through clamp, hence the finite test. The lower bound is above zero, which
  // MixVoice needs because it divides by a step made from the pitch.
  return std::isfinite(pitch) ? std::clamp(pitch, Mixer::kMinPitch, Mixer::kMaxPitch) : 1.f;
}

}  // namespace

Mixer::Mixer(int sampleRate) : sampleRate_(std::max(sampleRate, 1)) {}

// The caller holds mutex_. A voice that ended still matches until its slot is reused, so IsPlaying
// also checks active.
Mixer::Setting* Mixer::Find(VoiceId voice) {
  if (!voice || voice.slot >= kVoices) return nullptr;
  Setting& s = shared_.voices[voice.slot];
  return s.generation == voice.generation ? &s : nullptr;
}

const Mixer::Setting* Mixer::Find(VoiceId voice) const {
  return const_cast<Mixer*>(this)->Find(voice);
}

// Needs mutex_ held by the caller. Returns -1 when loops fill the table.
int Mixer::FreeSlot() const {
  int oldest = -1;
  for (int i = 0; i < kVoices; ++i) {
    const Setting& s = shared_.voices[static_cast<size_t>(i)];
    if (!s.active) return i;
    if (!s.loop && (oldest < 0 || s.startOrder < shared_.voices[static_cast<size_t>(oldest)].startOrder))
      oldest = i;
  }
  return oldest;
}

VoiceId Mixer::Play(const Sound& sound, const PlayParams& params) {
  if (sound.samples.empty() || sound.sampleRate <= 0) return {};
  std::lock_guard lock(mutex_);
  const int slot = FreeSlot();
  if (slot < 0) return {};
  Setting& s = shared_.voices[static_cast<size_t>(slot)];
  // Skips 0 on wrap-around, since 0 means no voice: 4294967295 is followed by 1.
  const uint32_t generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
  s = {&sound, ClampGain(params.gain), ClampPitch(params.pitch), params.loop, true, generation, nextStart_++};
  return {static_cast<uint32_t>(slot), generation};
}

void Mixer::SetGain(VoiceId voice, float gain) {
  std::lock_guard lock(mutex_);
  if (Setting* s = Find(voice)) s->gain = ClampGain(gain);
}

void Mixer::SetPitch(VoiceId voice, float pitch) {
  std::lock_guard lock(mutex_);
  if (Setting* s = Find(voice)) s->pitch = ClampPitch(pitch);
}

void Mixer::Stop(VoiceId voice) {
  std::lock_guard lock(mutex_);
  // Frees the slot at once, but a Render already working from its copy still mixes this voice to
  // the end of its block.
  if (Setting* s = Find(voice)) s->active = false;
}

void Mixer::StopAll() {
  std::lock_guard lock(mutex_);
  for (Setting& s : shared_.voices) s.active = false;
}

bool Mixer::IsPlaying(VoiceId voice) const {
  std::lock_guard lock(mutex_);
  const Setting* s = Find(voice);
  return s != nullptr && s->active;
}

int Mixer::playingVoices() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(
      std::count_if(shared_.voices.begin(), shared_.voices.end(), [](const Setting& s) { return s.active; }));
}

int Mixer::VoicesPlaying(const Sound& sound) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(
      std::count_if(shared_.voices.begin(), shared_.voices.end(),
                    [&sound](const Setting& s) { return s.active && s.sound == &sound; }));
}

void Mixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  shared_.master = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f;
}

float Mixer::masterVolume() const {
  std::lock_guard lock(mutex_);
  return shared_.master;
}

void Mixer::SetMuted(bool muted) {
  std::lock_guard lock(mutex_);
  shared_.muted = muted;
}

bool Mixer::muted() const {
  std::lock_guard lock(mutex_);
  return shared_.muted;
}

uint64_t Mixer::renderedFrames() const {
  return rendered_.load(std::memory_order_relaxed);
}

bool Mixer::MixVoice(const Setting& s, Playback& p, float* out, size_t frames) const {
  const float* x = s.sound->samples.data();
  const size_t n = s.sound->samples.size();
  const double length = static_cast<double>(n);
  // Sound samples per output sample: a 24000 Hz sound at pitch 1 on a 48000 Hz mixer steps by 0.5.
  const double step = static_cast<double>(s.pitch) * s.sound->sampleRate / sampleRate_;
  // Past a one-shot's last sample comes silence; past a loop's, its first.
  const float after = s.loop ? x[0] : 0.f;
  double pos = p.position;
  float gain = p.gain;
  size_t k = 0;
  while (k < frames) {
    if (pos >= length) {
      if (!s.loop) break;
      // Keeps the overshoot so the loop stays in time: 100.5 in a sound of 100 samples resumes at
      // 0.5. It also copes with a step longer than the sound.
      pos = std::fmod(pos, length);
    }
    // The samples until the sound's end, mixed without looking for it.
    const auto run = static_cast<size_t>(std::ceil((length - pos) / step));
    const size_t end = std::min(frames, k + std::max<size_t>(run, 1));
    for (; k < end; ++k) {
      // Repeated adding can round pos up to the length within a run; the min keeps the index
      // inside the sound.
      const size_t i = std::min(static_cast<size_t>(pos), n - 1);
      const float frac = static_cast<float>(pos - static_cast<double>(i));
      const float next = i + 1 < n ? x[i + 1] : after;
      if (gain != s.gain) gain = Glide(gain, s.gain);
      // Linear interpolation: position 2.25 takes x[2] plus a quarter of the way to x[3].
      out[k] += (x[i] + (next - x[i]) * frac) * gain;
      pos += step;
    }
  }
  p.position = pos;
  p.gain = gain;
  return s.loop || pos < length;
}

void Mixer::Render(float* out, size_t frames) {
  // Held for the whole call, since playback_ and heardMaster_ carry over from one block to the
  // next.
  std::lock_guard render(renderMutex_);
  Shared now;
  {
    std::lock_guard lock(mutex_);
    now = shared_;
  }
  std::fill(out, out + frames, 0.f);
  std::array<bool, kVoices> ended{};
  for (size_t i = 0; i < kVoices; ++i) {
    const Setting& s = now.voices[i];
    if (!s.active) continue;
    Playback& p = playback_[i];
    if (p.generation != s.generation) p = {s.generation, 0.0, s.gain};  // a new voice starts at its gain
    ended[i] = !MixVoice(s, p, out, frames);
  }
  // Muting only changes the target, after the voices were mixed, so it glides and their positions
  // still move on.
  const float target = now.muted ? 0.f : now.master;
  for (size_t k = 0; k < frames; ++k) {
    if (heardMaster_ != target) heardMaster_ = Glide(heardMaster_, target);
    // Several voices can add up to more than 1, so the sum is limited here.
    out[k] = std::clamp(out[k] * heardMaster_, -1.f, 1.f);
  }
  {
    // The game may have given an ended slot to a new voice during mixing; comparing generations
    // keeps that voice from being switched off.
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < kVoices; ++i)
      if (ended[i] && shared_.voices[i].generation == now.voices[i].generation)
        shared_.voices[i].active = false;
  }
  rendered_.fetch_add(frames, std::memory_order_relaxed);
}

}  // namespace engine::audio

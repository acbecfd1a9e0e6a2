#include "game/sound/RemotePlaneSound.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Presentation.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/TypeRegistry.h"
#include "game/sound/GameSounds.h"

namespace game {

RemotePlaneSound::Heard RemotePlaneSound::HeardFrom(const engine::Vec3& listener, const engine::Vec3& at,
                                                    const engine::Vec3& velocity) {
  const engine::Vec3 away = at - listener;
  const float distance = glm::length(away);
  Heard heard;
  if (distance >= kHearingDistance) return heard;
  // Falls off as one over the distance, and reaches nothing at the edge of hearing.
  const float edge = 1.f - distance / kHearingDistance;
  const float speed = std::min(glm::length(velocity) / kFullSpeed, 1.f);
  // A plane standing still idles: quieter than one flying, as the player's own engine is.
  const float output = kRestShare + (1.f - kRestShare) * speed;
  heard.gain = kGain * output * std::min(1.f, kNearDistance / std::max(distance, 1e-3f)) * edge;
  // Coming closer (the speed towards the listener positive) raises the note, going away lowers it.
  const float closing = distance > 1e-3f ? -glm::dot(velocity, away) / distance : 0.f;
  const float shift =
      kSoundSpeed / (kSoundSpeed - std::clamp(closing, -0.5f * kSoundSpeed, 0.5f * kSoundSpeed));
  heard.pitch = (kRestPitch + (kFullPitch - kRestPitch) * speed) * shift;
  return heard;
}

void RemotePlaneSound::Update() {
  const engine::Vec3 at = transform().position();
  motion_.Track(at, engine::time().deltaTime);
  const engine::Camera* camera = engine::Camera::main();
  const Heard heard =
      camera != nullptr ? HeardFrom(camera->transform().position(), at, motion_.velocity()) : Heard{};
  if (heard.gain <= 0.f) {
    Stop();  // out of hearing: its voice goes back to the mixer
    return;
  }
  engine::audio::AudioSystem& audio = engine::audioSystem();
  engine::audio::Mixer& mixer = audio.mixer();
  if (!mixer.IsPlaying(voice_)) {
    // The volume is read as every sound starts; the player's own flight sounds apply a change
    // made later, once a frame for all voices.
    sound::ApplyVolume();
    voice_ = audio.Play(sound::kEngine, {0.f, heard.pitch, true});
  }
  mixer.SetGain(voice_, heard.gain);
  mixer.SetPitch(voice_, heard.pitch);
}

bool RemotePlaneSound::playing() const {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e != nullptr && e->audio().mixer().IsPlaying(voice_);
}

void RemotePlaneSound::Stop() {
  if (engine::Engine* e = engine::Engine::CurrentOrNull()) e->audio().mixer().Stop(voice_);
  voice_ = {};
}

void RemotePlaneSound::OnDisable() {
  Stop();
}

void RemotePlaneSound::OnDestroy() {
  Stop();
}

void RemotePlaneSound::Register(engine::TypeRegistry& types) {
  types.Component<RemotePlaneSound>("RemotePlaneSound");
}

}  // namespace game

// What sound costs a frame. The flight scene's frame (one fixed step of 0.02 s, the plane at
// full throttle a few hundred units up) without sound, next to the same frame with the
// plane's sounds playing plus the mixing of that frame's 0.02 s of sound, which the audio
// device's thread does in the game: the two together are the CPU the frame costs with sound.
// Then that added work timed on its own, and the mixing alone, with the flight's two loops
// and with every voice busy.
// Medians and tails in microseconds (p50_us, p99_us; see Samples.h).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/Samples.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/storage/SettingsStore.h"
#include "game/flight/FlightController.h"
#include "game/sound/FlightSounds.h"
#include "tests/support/TestRuntime.h"

namespace {

using bench::Samples;
using engine::audio::Mixer;

constexpr int kFlightScene = 1;
constexpr double kStep = 0.02;
constexpr size_t kStepSamples = static_cast<size_t>(Mixer::kDefaultRate * kStep);

// The flight scene settled for a second, the plane at full throttle 300 units up; none if it
// was not built.
game::FlightController* FlyingPlane(testing_support::TestRuntime& t) {
  t.engine().settings().SetString("SelectedPlane", "Bluewing");
  t.engine().settings().SetString("OriginCity", "Alderport");
  t.rt().LoadSceneNow(kFlightScene);
  t.engine().RunFrames(60, kStep);
  engine::GameObject* plane = t.rt().FindObject("Plane");
  auto* fc = plane != nullptr ? plane->GetComponent<game::FlightController>() : nullptr;
  if (fc == nullptr || !fc->planeEngine) return nullptr;
  fc->slider->SetValue(2.5f);
  fc->speedOPlane = 2.5f;
  return fc;
}

void Relaunch(game::FlightController& fc) {
  fc.planeEngine->transform().SetPositionAndRotation({0.f, 300.f, 0.f}, engine::IdentityQuat());
  fc.rigidBody->SetVelocity(engine::vec3::zero);
}

void FlightFrame(benchmark::State& state, bool withSound) {
  testing_support::TestRuntime t;
  game::FlightController* fc = FlyingPlane(t);
  if (fc == nullptr) {
    state.SkipWithError("the flight scene did not build its plane");
    return;
  }
  if (!withSound) {
    if (auto* sounds = fc->gameObject().GetComponent<game::FlightSounds>()) t.rt().Destroy(sounds);
    t.engine().RunFrames(1, kStep);
  }
  Mixer& mixer = t.engine().audio().mixer();
  std::vector<float> block(kStepSamples);
  {
    Samples samples(state);
    long long n = 0;
    for (auto _ : state) {
      if (n++ % 500 == 0) Relaunch(*fc);
      samples.Time([&] {
        t.engine().Frame(kStep);
        if (withSound) mixer.Render(block.data(), block.size());
      });
    }
  }
  state.counters["voices"] = mixer.playingVoices();
  state.counters["errors"] = static_cast<double>(t.log().Count(engine::LogLevel::Error));
}

void FlightFrameWithoutSound(benchmark::State& state) {
  FlightFrame(state, false);
}
void FlightFrameWithSound(benchmark::State& state) {
  FlightFrame(state, true);
}
BENCHMARK(FlightFrameWithoutSound)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(FlightFrameWithSound)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// The work sound adds to each of those frames, timed on its own so the frame's own noise does
// not hide it: the plane's sound component's update (the game thread) and the mixing of the
// frame's 0.02 s (the audio thread), in the flying scene; the frame itself runs untimed.
void SoundWorkOfAFlightFrame(benchmark::State& state) {
  testing_support::TestRuntime t;
  game::FlightController* fc = FlyingPlane(t);
  auto* sounds = fc != nullptr ? fc->gameObject().GetComponent<game::FlightSounds>() : nullptr;
  if (sounds == nullptr) {
    state.SkipWithError("the flight scene did not build its plane with its sounds");
    return;
  }
  Mixer& mixer = t.engine().audio().mixer();
  std::vector<float> block(kStepSamples);
  Samples samples(state);
  long long n = 0;
  for (auto _ : state) {
    if (n++ % 500 == 0) Relaunch(*fc);
    t.engine().Frame(kStep);
    samples.Time([&] {
      sounds->Update();
      mixer.Render(block.data(), block.size());
    });
  }
  state.counters["voices"] = mixer.playingVoices();
}
BENCHMARK(SoundWorkOfAFlightFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Mixing one frame's 0.02 s: state.range(0) voices, the engine note and the wind first, then
// one-shots (looped here so they stay busy), at changing rates as in flight.
void MixFrame(benchmark::State& state) {
  testing_support::TestRuntime t;
  engine::audio::AudioSystem& audio = t.engine().audio();
  const char* names[] = {"engine", "wind", "gear", "crash", "screech", "chime", "touchdown", "click"};
  std::vector<engine::audio::VoiceId> voices;
  for (int i = 0; i < state.range(0); ++i) voices.push_back(audio.Play(names[i % 8], {0.3f, 1.f, true}));
  std::vector<float> block(kStepSamples);
  Samples samples(state);
  float pitch = 1.f;
  for (auto _ : state) {
    pitch = pitch > 1.6f ? 0.6f : pitch + 0.01f;
    for (auto v : voices) audio.mixer().SetPitch(v, pitch);
    samples.Time([&] { audio.mixer().Render(block.data(), block.size()); });
    benchmark::DoNotOptimize(block.data());
  }
}
BENCHMARK(MixFrame)
    ->Arg(2)
    ->Arg(Mixer::kVoices)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();

// What a balance change costs the main thread: one CurrencyManager::UpdateCurrency("COIN", 1)
// in the flight scene, with the store write and the flush it ends with, next to the fsynced
// rewrite of a small file it is measured against. Every iteration is timed on its own and the
// median and 99th percentile are reported in microseconds (p50_us, p99_us): a coin pay-out
// happens inside a frame, so the tail is what a player would see. p999_us is where the WAL's
// checkpoints would show, were they run on this thread. Files go to a temp folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/Samples.h"
#include "engine/app/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/Files.h"
#include "engine/storage/SettingsStore.h"
#include "game/flight/FlightController.h"
#include "game/profile/CurrencyManager.h"
#include "tests/support/TestRuntime.h"

namespace {

using bench::Samples;

constexpr int kFlightScene = 1;

// The flight scene as the menu leaves it: a plane chosen and a city picked.
void LoadFlight(testing_support::TestRuntime& t) {
  t.engine().settings().SetString("SelectedPlane", "Bluewing");
  t.engine().settings().SetString("OriginCity", "Alderport");
  t.rt().LoadSceneNow(kFlightScene);
}

void UpdateCurrencyCoinInFlight(benchmark::State& state) {
  testing_support::TestRuntime t;
  LoadFlight(t);
  engine::GameObject* managers = t.rt().FindObject("Managers");
  auto* cm = managers != nullptr ? managers->GetComponent<game::CurrencyManager>() : nullptr;
  if (cm == nullptr) {
    state.SkipWithError("the flight scene has no CurrencyManager on Managers");
    return;
  }
  const std::string coin(game::currency::COIN);
  Samples samples(state);
  for (auto _ : state) samples.Time([&] { cm->UpdateCurrency(coin, 1); });
}
BENCHMARK(UpdateCurrencyCoinInFlight)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Puts the plane back 300 units above the first city, level and heading north, so a long
// measurement never flies out of the world or into the ground.
void Relaunch(game::FlightController& fc) {
  engine::Transform& body = fc.planeEngine->transform();
  body.SetPositionAndRotation({0.f, 300.f, 0.f}, engine::IdentityQuat());
  fc.rigidBody->SetVelocity(engine::vec3::zero);
}

// The flight scene settled for a second, the plane at full throttle; none if it was not built.
game::FlightController* FlyingPlane(testing_support::TestRuntime& t) {
  LoadFlight(t);
  t.engine().RunFrames(60, 0.02);
  engine::GameObject* plane = t.rt().FindObject("Plane");
  auto* fc = plane != nullptr ? plane->GetComponent<game::FlightController>() : nullptr;
  if (fc == nullptr || !fc->planeEngine) return nullptr;
  fc->slider->SetValue(2.5f);
  fc->speedOPlane = 2.5f;
  return fc;
}

// One frame of the flight scene holding exactly one fixed step (0.02 s), with the plane flying
// at full throttle a few hundred units up: the flight model, the physics step and its
// contacts, the HUD readouts and the cameras.
void FlightFrameWithOneFixedStep(benchmark::State& state) {
  testing_support::TestRuntime t;
  auto& rt = t.rt();
  game::FlightController* fc = FlyingPlane(t);
  if (fc == nullptr) {
    state.SkipWithError("the flight scene did not build its plane");
    return;
  }
  const long long steps0 = rt.time().fixedStepCount;
  {
    Samples samples(state);
    long long n = 0;
    for (auto _ : state) {
      if (n++ % 500 == 0) Relaunch(*fc);  // ten seconds of flight, then back to the start
      samples.Time([&] { t.engine().Frame(0.02); });
    }
  }
  state.counters["steps_per_frame"] =
      static_cast<double>(rt.time().fixedStepCount - steps0) / static_cast<double>(state.iterations());
  state.counters["time_scale"] = rt.time().timeScale;
  state.counters["errors"] = static_cast<double>(t.log().Count(engine::LogLevel::Error));
}
BENCHMARK(FlightFrameWithOneFixedStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The physics step alone, on the same flying scene.
void FlightPhysicsStep(benchmark::State& state) {
  testing_support::TestRuntime t;
  game::FlightController* fc = FlyingPlane(t);
  if (fc == nullptr) {
    state.SkipWithError("the flight scene did not build its plane");
    return;
  }
  Samples samples(state);
  long long n = 0;
  for (auto _ : state) {
    if (n++ % 500 == 0) Relaunch(*fc);
    fc->FixedUpdate();  // the flight model's forces and move, outside the measurement
    samples.Time([&] { t.engine().physics().Step(0.02f); });
  }
}
BENCHMARK(FlightPhysicsStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The baseline: one fsynced rewrite of a small file, as a file-per-profile save would cost.
void WriteSmallFileAtomically(benchmark::State& state) {
  testing_support::TempFolder folder;
  const auto file = folder.path() / "Currency.json";
  int coins = 100000;
  Samples samples(state);
  for (auto _ : state) {
    const std::string content = R"({"currentCoin":)" + std::to_string(++coins) +
                                R"(,"currentCash":5000,"currentExp":0,"currentLvl":1,"defaultPlane":""})";
    samples.Time([&] { engine::WriteFileAtomically(file, content); });
  }
}
BENCHMARK(WriteSmallFileAtomically)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

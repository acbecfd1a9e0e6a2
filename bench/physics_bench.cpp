// What one physics step costs in a flight-like world, and how that grows with the world: a
// 1500 kg plane (five box colliders, three wheels) taxiing in circles over a height-field
// ground, moved along its nose with MovePosition and turned through its transform each step
// as the flight model does, while N cities (20 blocks and a trigger volume each) and N ground
// tiles lie 3 km apart around it. Each step is timed on its own; the median and 99th
// percentile are reported in microseconds (p50_us, p99_us), with the number of colliders in
// the world and of objects in the simulation. RoomStepCold runs the room's step with the
// caches flushed before each (a buffer larger than the last-level cache written through), as
// in the game's frame, where the renderer runs between two steps: it weighs the code and data
// a step touches rather than the instructions it runs. Nothing here asserts a timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "bench/PhysicsScenes.h"
#include "bench/Samples.h"
#include "engine/app/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/GameObject.h"
#include "tests/support/TestRuntime.h"

namespace {

using bench::kSpacing;
using bench::kStep;
using bench::Samples;
using engine::Vec3;

// Flies 100 steps to settle, then times one step per iteration, flying before each.
template <class Fly>
void TimeSteps(benchmark::State& state, engine::PhysicsWorld& world, const engine::Transform& tr, Fly fly) {
  for (int i = 0; i < 100; ++i) {
    fly();
    world.Step(kStep);
  }
  {
    Samples samples(state);
    for (auto _ : state) {
      fly();
      samples.Time([&] { world.Step(kStep); });
    }
  }
  state.counters["colliders"] = static_cast<double>(world.colliderCount());
  state.counters["simulated"] = static_cast<double>(world.simulatedCount());
  state.counters["height"] = tr.position().y;
}

void PlaneStep(benchmark::State& state) {
  const int cities = static_cast<int>(state.range(0));
  testing_support::TestRuntime t;
  bench::Terrain();
  // Cities and tiles on a square grid 3 km apart, leaving out the plane's own square.
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(cities + 1))));
  int placed = 0;
  for (int i = 0; i < side * side && placed < cities; ++i) {
    const int gx = i % side - side / 2;
    const int gz = i / side - side / 2;
    if (gx == 0 && gz == 0) continue;
    const Vec3 centre(kSpacing * static_cast<float>(gx), 0, kSpacing * static_cast<float>(gz));
    bench::City(placed, centre);
    bench::Box("Tile" + std::to_string(placed), centre + Vec3(0, -1, 0), {2000, 2, 2000}, 0, nullptr);
    ++placed;
  }
  bench::Plane plane = bench::BuildPlane();
  engine::PhysicsWorld& world = t.engine().physics();
  engine::Transform& tr = plane.root->transform();
  // The flight model's work for one step: turn the plane a little, move it along its nose.
  const auto fly = [&] {
    tr.Rotate({0, 0.6f, 0});  // a circle of about 190 m at 20 m/s
    plane.body->MovePosition(tr.position() + tr.forward() * (20.f * kStep));
  };
  // Settles onto the ground and brings the neighbourhood in first.
  TimeSteps(state, world, tr, fly);
}
BENCHMARK(PlaneStep)->Arg(6)->Arg(24)->Arg(96)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The physics of the client in a full room (PhysicsScenes.h).
void RoomStep(benchmark::State& state) {
  testing_support::TestRuntime t;
  bench::Room room;
  // Settles onto the apron first.
  TimeSteps(state, t.engine().physics(), room.own.body->transform(), [&] { room.Fly(); });
}
BENCHMARK(RoomStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// 3000 steps: each flush takes milliseconds, and the step's own time is all that is timed.
void RoomStepCold(benchmark::State& state) {
  testing_support::TestRuntime t;
  bench::Room room;
  std::vector<char> flush(64u << 20);
  char round = 0;
  TimeSteps(state, t.engine().physics(), room.own.body->transform(), [&] {
    ++round;
    for (size_t i = 0; i < flush.size(); i += 64) flush[i] = round;
    benchmark::DoNotOptimize(flush.data());
    room.Fly();
  });
}
BENCHMARK(RoomStepCold)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();

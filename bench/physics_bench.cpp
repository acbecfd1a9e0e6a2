// What one physics step costs in a flight-like world, and how that grows with the world: a
// 1500 kg plane (five box colliders, three wheels) taxiing in circles over a height-field
// ground, moved along its nose with MovePosition and turned through its transform each step
// as the flight model does, while N cities (20 blocks and a trigger volume each) and N ground
// tiles lie 3 km apart around it. Each step is timed on its own; the median and 99th
// percentile are reported in microseconds (p50_us, p99_us), with the number of colliders in
// the world and of objects in the simulation. Nothing here asserts a timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "bench/Samples.h"
#include "engine/app/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/GameObject.h"
#include "tests/support/TestRuntime.h"

namespace {

using bench::Samples;

using engine::GameObject;
using engine::Vec3;

constexpr float kStep = 0.02f;
constexpr float kSpacing = 3000.f;  // between cities

GameObject& Box(const std::string& name, const Vec3& position, const Vec3& size, int layer,
                engine::Transform* parent, bool trigger = false) {
  GameObject& obj = GameObject::Create(name, parent);
  obj.SetLayer(layer);
  obj.transform().SetPosition(position);
  auto& box = obj.AddComponent<engine::BoxCollider>();
  box.size = size;
  box.isTrigger = trigger;
  return obj;
}

// Rolling ground, 2 km square around the origin, a sample every 16 m.
void Terrain() {
  constexpr int kSamples = 129;
  constexpr float kSize = 2048.f;
  GameObject& ground = GameObject::Create("Terrain");
  ground.transform().SetPosition({-kSize / 2, 0, -kSize / 2});
  auto& t = ground.AddComponent<engine::TerrainCollider>();
  t.rows = kSamples;
  t.columns = kSamples;
  t.size = {kSize, 0, kSize};
  t.heights.resize(kSamples * kSamples);
  for (int r = 0; r < kSamples; ++r)
    for (int c = 0; c < kSamples; ++c)
      t.heights[static_cast<size_t>(r * kSamples + c)] =
          1.5f * std::sin(0.05f * static_cast<float>(c)) * std::cos(0.04f * static_cast<float>(r));
}

// A city: 20 blocks in a ring round its centre, and the trigger volume that spans it.
void City(int index, const Vec3& centre) {
  GameObject& city = GameObject::Create("City" + std::to_string(index));
  city.transform().SetPosition(centre);
  for (int k = 0; k < 20; ++k) {
    const float a = 0.314159f * static_cast<float>(k);
    const float h = 20.f + static_cast<float>((k * 37) % 60);
    Box("Block" + std::to_string(k), centre + Vec3(300.f * std::cos(a), h / 2, 300.f * std::sin(a)),
        {40, h, 40}, 7, &city.transform());
  }
  Box("Volume", centre + Vec3(0, 150, 0), {1600, 600, 1600}, 0, &city.transform(), true);
}

struct Plane {
  GameObject* root = nullptr;
  engine::Rigidbody* body = nullptr;
};

Plane BuildPlane() {
  Plane p;
  GameObject& root = GameObject::Create("Plane");
  root.SetLayer(3);
  root.transform().SetPosition({0, 3, 0});
  p.root = &root;
  p.body = &root.AddComponent<engine::Rigidbody>();
  p.body->mass = 1500.f;
  p.body->drag = 0.5f;
  p.body->angularDrag = 4.f;
  const struct {
    const char* name;
    Vec3 at, size;
  } parts[] = {{"BodyCollider1", {0, 0, 1.3f}, {0.5f, 0.5f, 1.4f}},
               {"BodyCollider2", {0, 0, 0}, {0.5f, 0.5f, 1.3f}},
               {"BodyCollider3", {0, 0.1f, -1.3f}, {0.4f, 0.5f, 1.4f}},
               {"WingRight", {1, 0, 0.1f}, {1.5f, 0.12f, 0.6f}},
               {"WingLeft", {-1, 0, 0.1f}, {1.5f, 0.12f, 0.6f}}};
  for (const auto& part : parts)
    Box(part.name, root.transform().TransformPoint(part.at), part.size, 3, &root.transform());
  for (const Vec3& at : {Vec3(0, -0.8f, 1.2f), Vec3(-0.5f, -0.8f, -0.2f), Vec3(0.5f, -0.8f, -0.2f)}) {
    GameObject& w = GameObject::Create("Wheel", &root.transform());
    w.SetLayer(3);
    w.transform().SetLocalPosition(at);
    auto& wheel = w.AddComponent<engine::WheelCollider>();
    wheel.radius = 0.16f;
    wheel.suspensionDistance = 0.08f;
    wheel.suspensionSpring = {0.f, 0.f, 0.f};
  }
  return p;
}

void PlaneStep(benchmark::State& state) {
  const int cities = static_cast<int>(state.range(0));
  testing_support::TestRuntime t;
  Terrain();
  // Cities and tiles on a square grid 3 km apart, leaving out the plane's own square.
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(cities + 1))));
  int placed = 0;
  for (int i = 0; i < side * side && placed < cities; ++i) {
    const int gx = i % side - side / 2;
    const int gz = i / side - side / 2;
    if (gx == 0 && gz == 0) continue;
    const Vec3 centre(kSpacing * static_cast<float>(gx), 0, kSpacing * static_cast<float>(gz));
    City(placed, centre);
    Box("Tile" + std::to_string(placed), centre + Vec3(0, -1, 0), {2000, 2, 2000}, 0, nullptr);
    ++placed;
  }
  Plane plane = BuildPlane();
  engine::PhysicsWorld& world = t.engine().physics();
  engine::Transform& tr = plane.root->transform();
  // The flight model's work for one step: turn the plane a little, move it along its nose.
  const auto fly = [&] {
    tr.Rotate({0, 0.6f, 0});  // a circle of about 190 m at 20 m/s
    plane.body->MovePosition(tr.position() + tr.forward() * (20.f * kStep));
  };
  for (int i = 0; i < 100; ++i) {  // settle onto the ground and bring the neighbourhood in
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
BENCHMARK(PlaneStep)->Arg(6)->Arg(24)->Arg(96)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

// The client in a full room: this game's own plane and seven other players' planes, flown by
// bots along loops and streamed to the game through a room server on loopback (both on
// threads of their own). One frame at a phone's 2400x1080: the runtime's frame (the room
// service, the networked objects placed from their streams, input, fixed steps with physics,
// updates) and the draw submission, without the wait for the swap; the own plane takes off
// under the keys for 10 seconds of game time.
//
// It needs a display: xvfb-run -a -s "-screen 0 2560x1440x24" ./bench/bench_room
// Counters: cpu_p50_ms and cpu_p99_ms, the main thread's CPU time per frame (update and draw
// submission); update_p50_ms and draw_cpu_p50_ms, its two parts; swap_cpu_p50_ms and
// gl_thread_cpu_p50_ms, the main thread's swap and the driver's GL thread (see frame_bench); physics_p50_ms
// and physics_p99_ms, the physics world's step (one fixed step, contacts included) by the clock, and
// physics_cpu_p50_ms and physics_cpu_p99_ms, the same by the main thread's CPU time; physics_touching_p50_ms
// and physics_free_p50_ms, the step by the clock split by whether a solid pair was in contact after it
// (the own plane rolling on the ground, or flying), and touching_steps, the share of steps in contact;
// remote_planes, the other players' planes in the scene at the end. Nothing here is a pass or a fail, and
// CTest does not run it.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/Samples.h"
#include "engine/app/Engine.h"
#include "engine/app/Multiplayer.h"
#include "engine/app/NetworkObjects.h"
#include "engine/app/backend/Window.h"
#include "engine/input/ScriptedInput.h"
#include "engine/net/ServerThread.h"
#include "engine/net/testing/BotSwarm.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/TestRuntime.h"
#include "tests/window/FlightProfile.h"

namespace {

using bench::Percentile;
using bench::ThreadSeconds;

constexpr int kFrames = 600;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kOthers = 7;

// Full throttle, then the nose up and a gentle turn.
engine::ScriptedInput TakeOff() {
  engine::ScriptedInput s;
  s.Key(0, "pageup", true).Key(150, "pageup", false);
  s.Key(400, "down", true).Key(520, "down", false);
  s.Key(700, "right", true).Key(760, "right", false);
  return s;
}

// Frames until done() holds, at most for the given seconds of the clock.
bool FramesUntil(testing_support::TestRuntime& t, const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    t.engine().Frame(kFrameSeconds);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

size_t RemotePlanes(engine::Engine& engine) {
  size_t n = 0;
  auto& client = engine.multiplayer().client();
  for (const auto& o : client.Objects())
    if (o.resourcePath == "NetTemplates/NetPlane" && !client.IsMine(o.viewId) &&
        engine.networkObjects().Find(o.viewId))
      ++n;
  return n;
}

void RoomFramePhone(benchmark::State& state) {
  testing_support::TestRuntime t;
  engine::Engine& engine = t.engine();
  engine::app_backend::WindowOptions options;
  options.width = 2400;
  options.height = 1080;
  options.vsync = false;
  std::string error;
  auto window = engine::app_backend::GameWindow::Open(engine, options, error);
  if (!window) return state.SkipWithError(("needs a display (run it under xvfb-run): " + error).c_str());
  window_tests::WriteFlightProfile(engine);

  // The room server and seven bots filling a room of eight and starting its game.
  const auto& settings = engine.multiplayer().connectionSettings();
  engine::net::ServerOptions serverOptions;
  serverOptions.bindAddress = "127.0.0.1";
  serverOptions.port = 0;
  serverOptions.appId = settings.appId;
  serverOptions.appVersion = settings.appVersion;
  engine::net::ServerThread server;
  if (!server.Start(serverOptions, error)) return state.SkipWithError(error.c_str());
  engine::net::SwarmOptions swarmOptions;
  swarmOptions.port = server.Port();
  swarmOptions.appId = settings.appId;
  swarmOptions.appVersion = settings.appVersion;
  swarmOptions.bots = kOthers;
  swarmOptions.roomSize = kOthers + 1;
  swarmOptions.roomPrefix = "full";
  engine::net::BotSwarm bots(swarmOptions);
  bots.Start();

  auto& client = engine.multiplayer().client();
  if (!engine.multiplayer().SetServerOverride("127.0.0.1:" + std::to_string(server.Port()), error) ||
      !engine.multiplayer().Connect(error))
    return state.SkipWithError(error.c_str());
  client.SetNickName("Bench");
  client.SetAutomaticallySyncScene(true);
  const bool ready =
      FramesUntil(
          t, [&] { return client.IsConnected() && bots.Stats().flying >= kOthers; }, 20) &&
      client.JoinRoom("full-0") &&
      FramesUntil(
          t, [&] { return RemotePlanes(engine) == kOthers && client.ObjectCount() >= kOthers + 2; }, 20);
  if (!ready) return state.SkipWithError("the room did not fill up");

  // Each physics step, timed where the engine runs it: by the clock, and by the main thread's
  // CPU time, which leaves out the time the thread waits for a core on a busy machine.
  std::vector<double> physics, physicsCpu, inContact, noContact;
  engine::PhysicsWorld& world = engine.physics();
  t.rt().SetFixedStepHook([&](float dt) {
    const double cpuStart = ThreadSeconds();
    const auto start = std::chrono::steady_clock::now();
    world.Step(dt);
    physics.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    physicsCpu.push_back((ThreadSeconds() - cpuStart) * 1e3);
    (world.touchingCount() > 0 ? inContact : noContact).push_back(physics.back());
  });

  engine::ScriptedInput script = TakeOff();
  {
    bench::FrameCpu frames(state);
    for (auto _ : state) {
      window->PumpEvents();
      script.Apply(engine.input(), t.rt().time().frameCount);
      frames.Start();
      engine.Frame(kFrameSeconds);
      frames.Updated();
      window->Draw(static_cast<float>(kFrameSeconds));
      frames.Drawn();
      window->Present();
      frames.Presented();
    }
  }
  state.counters["physics_p50_ms"] = Percentile(physics, 0.50);
  state.counters["physics_p99_ms"] = Percentile(physics, 0.99);
  state.counters["physics_cpu_p50_ms"] = Percentile(physicsCpu, 0.50);
  state.counters["physics_cpu_p99_ms"] = Percentile(physicsCpu, 0.99);
  state.counters["physics_touching_p50_ms"] = Percentile(inContact, 0.50);
  state.counters["physics_free_p50_ms"] = Percentile(noContact, 0.50);
  state.counters["touching_steps"] =
      physics.empty() ? 0.0 : static_cast<double>(inContact.size()) / static_cast<double>(physics.size());
  state.counters["remote_planes"] = static_cast<double>(RemotePlanes(engine));
  state.counters["draw_calls"] = window->lastFrame().drawCalls;
  t.rt().SetFixedStepHook([&world](float dt) { world.Step(dt); });
  bots.Stop();
  window.reset();
}

BENCHMARK(RoomFramePhone)->UseManualTime()->Iterations(kFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

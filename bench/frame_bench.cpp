// MenuFramePhone (at the end) measures a frame of the menu the same way; FlightFrameDensest a
// frame over a city with the whole world streamed in; FlightSceneLoad the flight scene's load.
// One frame of the flight scene in the game's window: the runtime's frame (input, fixed steps
// with physics, updates) and the draw submission (gathering the shapes, culling, the GL calls
// of every camera, the interface's draw lists), without the wait for the swap. The plane takes
// off, climbs and turns as the keys tell it, for a minute of game time (3600 frames at 60 a
// second), so cities and ground detail stream in as they do for a player.
//
// It needs a display: xvfb-run -a -s "-screen 0 2560x1440x24" ./bench/bench_frame
// Counters, per frame: cpu_p50_ms and cpu_p99_ms, the main thread's CPU time for the update
// and the draw submission (time spent waiting on the GPU is not CPU time); update_p50_ms and
// draw_cpu_p50_ms, its two parts; swap_cpu_p50_ms, the main thread's CPU time in the swap;
// gl_thread_cpu_p50_ms, the CPU time per frame of the driver's GL thread (Mesa runs the GL's
// own work there: see the window's mesa_glthread; 0 when it is off); wall_p50_ms and wall_p99_ms, the same
// span on the clock, waits included (under Mesa's llvmpipe the "GPU" is other threads of this process, so
// this shows what the software renderer costs); draw_calls and shapes, averaged. rss_MB: resident memory
// after the minute, from /proc/self/statm (with llvmpipe it holds the framebuffers and the shader compiler
// too), and rss_no_window_MB, the same before the window opened. Run one benchmark per process
// (--benchmark_filter) for a clean memory figure. Nothing here is a pass or a fail, and CTest does not run
// it.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/Samples.h"
#include "engine/app/Engine.h"
#include "engine/app/backend/Window.h"
#include "engine/input/Joystick.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Physics.h"
#include "game/flight/FlightController.h"
#include "game/menu/UIHandler.h"
#include "tests/support/TestRuntime.h"
#include "tests/window/FlightProfile.h"

namespace {

using bench::Percentile;
using bench::ThreadSeconds;

constexpr int kMenuScene = 0;
constexpr int kFlightScene = 1;
constexpr int kFrames = 3600;
constexpr double kFrameSeconds = 1.0 / 60.0;

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The take-off and the flight: full throttle down the runway, pull up, climb, a turn towards
// the next city, level off and cruise.
engine::ScriptedInput Flight() {
  engine::ScriptedInput s;
  s.Key(0, "pageup", true).Key(150, "pageup", false);
  s.Key(400, "down", true).Key(520, "down", false);
  s.Key(700, "right", true).Key(760, "right", false);
  s.Key(1100, "up", true).Key(1160, "up", false);
  s.Key(2000, "left", true).Key(2040, "left", false);
  return s;
}

// The window the frame is drawn in, without vsync, on a player's flight-ready profile; none,
// with the benchmark skipped, when there is no display.
std::unique_ptr<engine::app_backend::GameWindow> OpenWindow(testing_support::TestRuntime& t, int width,
                                                            int height, int samples,
                                                            benchmark::State& state) {
  engine::app_backend::WindowOptions options;
  options.width = width;
  options.height = height;
  options.vsync = false;
  options.samples = samples;
  std::string error;
  auto window = engine::app_backend::GameWindow::Open(t.engine(), options, error);
  if (!window) {
    state.SkipWithError(("needs a display (run it under xvfb-run): " + error).c_str());
    return nullptr;
  }
  window_tests::WriteFlightProfile(t.engine());
  return window;
}

void FlightFrame(benchmark::State& state, int width, int height, int samples) {
  testing_support::TestRuntime t;
  engine::Runtime& rt = t.rt();
  const double rssBefore = ResidentMegabytes();
  auto window = OpenWindow(t, width, height, samples, state);
  if (!window) return;
  rt.LoadSceneNow(kFlightScene);
  // This measures flying: the career's job station on the take-off run goes (a frame of no
  // time puts it up), as when the pilot passes on the job board.
  t.engine().Frame(0.0);
  if (engine::GameObject* station = rt.activeScene().Find("JobStation")) rt.Destroy(station);
  engine::ScriptedInput script = Flight();

  std::vector<double> wall;
  double drawCalls = 0, shapes = 0;
  using Clock = std::chrono::steady_clock;
  bench::FrameCpu frames(state);
  for (auto _ : state) {
    window->PumpEvents();
    script.Apply(t.engine().input(), rt.time().frameCount);
    const auto start = Clock::now();
    frames.Start();
    t.engine().Frame(kFrameSeconds);
    frames.Updated();
    window->Draw(static_cast<float>(kFrameSeconds));
    frames.Drawn();
    const auto drawn = Clock::now();
    window->Present();  // the swap, and the GPU's work behind it, are not in the frame's figure
    frames.Presented();
    wall.push_back(std::chrono::duration<double>(drawn - start).count() * 1e3);
    drawCalls += window->lastFrame().drawCalls;
    shapes += window->lastFrame().shapesDrawn;
  }
  const double n = static_cast<double>(std::max<size_t>(wall.size(), 1));
  state.counters["wall_p50_ms"] = Percentile(wall, 0.50);
  state.counters["wall_p99_ms"] = Percentile(wall, 0.99);
  state.counters["draw_calls"] = drawCalls / n;
  state.counters["shapes"] = shapes / n;
  state.counters["rss_MB"] = ResidentMegabytes();
  state.counters["rss_no_window_MB"] = rssBefore;
}

// The densest view of the world on a phone's screen: every city's model streamed in (the plane
// is taken over each in turn), then the plane held still 300 ft over Alderport's outskirts,
// looking across its buildings and airport towards the woods and hills beyond. The camera
// and the scene's clocks keep running, so the water and the clouds move as in flight.
void FlightFrameDensest(benchmark::State& state) {
  testing_support::TestRuntime t;
  engine::Runtime& rt = t.rt();
  auto window = OpenWindow(t, 2400, 1080, -1, state);
  if (!window) return;
  rt.LoadSceneNow(kFlightScene);
  t.engine().Frame(0.0);
  if (engine::GameObject* station = rt.activeScene().Find("JobStation")) rt.Destroy(station);
  engine::GameObject* planeObject = rt.activeScene().Find("Plane");
  auto* fc = planeObject != nullptr ? planeObject->GetComponent<game::FlightController>() : nullptr;
  if (fc == nullptr || fc->planeEngine.get() == nullptr || fc->rigidBody.get() == nullptr) {
    state.SkipWithError("no plane in the flight scene");
    return;
  }
  fc->rigidBody->SetKinematic(true);
  engine::Transform& plane = fc->planeEngine->transform();
  for (const char* city : {"Brinmoor", "Caskwell", "Duneholt", "Emberly", "Fernhollow", "Alderport"}) {
    const engine::GameObject* anchor = rt.FindObject(std::string("Cities/") + city + "/WorldPosition");
    if (anchor == nullptr) continue;
    plane.SetPosition(anchor->transform().position() + engine::Vec3(0.f, 250.f, 0.f));
    t.engine().RunFrames(3, kFrameSeconds);
  }
  plane.SetPositionAndRotation({-150.f, 91.f, -350.f}, engine::EulerToQuat({0.f, 35.f, 0.f}));
  t.engine().RunFrames(30, kFrameSeconds);

  double drawCalls = 0, shapes = 0;
  bench::FrameCpu frames(state);
  for (auto _ : state) {
    window->PumpEvents();
    frames.Start();
    t.engine().Frame(kFrameSeconds);
    frames.Updated();
    window->Draw(static_cast<float>(kFrameSeconds));
    frames.Drawn();
    window->Present();
    frames.Presented();
    drawCalls += window->lastFrame().drawCalls;
    shapes += window->lastFrame().shapesDrawn;
  }
  const double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["draw_calls"] = drawCalls / n;
  state.counters["shapes"] = shapes / n;
  state.counters["rss_MB"] = ResidentMegabytes();
}

// Loading the flight scene from the menu, as the Fly button does: reading and building the
// scene (load_ms, the iteration's time) and then its first frame drawn in the window
// (first_frame_ms, CPU time: the scenery's meshes are made then).
void FlightSceneLoad(benchmark::State& state) {
  testing_support::TestRuntime t;
  engine::Runtime& rt = t.rt();
  auto window = OpenWindow(t, 2400, 1080, -1, state);
  if (!window) return;
  std::vector<double> load, firstFrame;
  for (auto _ : state) {
    state.PauseTiming();
    rt.LoadSceneNow(kMenuScene);
    t.engine().Frame(kFrameSeconds);
    window->Draw(static_cast<float>(kFrameSeconds));
    window->Present();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    rt.LoadSceneNow(kFlightScene);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu0 = ThreadSeconds();
    t.engine().Frame(0.0);
    window->Draw(static_cast<float>(kFrameSeconds));
    const double cpu1 = ThreadSeconds();
    window->Present();
    state.SetIterationTime(seconds);
    load.push_back(seconds * 1e3);
    firstFrame.push_back((cpu1 - cpu0) * 1e3);
  }
  state.counters["load_p50_ms"] = Percentile(load, 0.50);
  state.counters["first_frame_p50_ms"] = Percentile(firstFrame, 0.50);
}

// The window's defaults at 1280x720 (4x multisampling) and at a phone's 2400x1080 (none), and
// the phone size with 4x multisampling, which costs the software renderer much memory.
void FlightFrame720p(benchmark::State& state) {
  FlightFrame(state, 1280, 720, -1);
}
void FlightFramePhone(benchmark::State& state) {
  FlightFrame(state, 2400, 1080, -1);
}
void FlightFramePhoneMultisampled(benchmark::State& state) {
  FlightFrame(state, 2400, 1080, 4);
}

// The menu on a phone's screen: a plane on the hangar's stand, the market view's panels and
// dials, the camera turning round the stand as a finger drags across the hangar, and the
// bottom banner; the same counters as the flight's.
void MenuFramePhone(benchmark::State& state) {
  testing_support::TestRuntime t;
  engine::Runtime& rt = t.rt();
  auto window = OpenWindow(t, 2400, 1080, -1, state);
  if (!window) return;
  rt.LoadSceneNow(kMenuScene);
  t.engine().Frame(kFrameSeconds);
  if (engine::GameObject* menu = rt.FindObject("Canvas/Menu"))
    if (auto* ui = menu->GetComponent<game::UIHandler>()) ui->OnShopSelect();
  if (engine::GameObject* drag = rt.FindObject("Canvas/DragArea"))
    if (auto* stick = drag->GetComponent<engine::Joystick>()) stick->SetInput({0.6f, 0.f});
  bench::FrameCpu frames(state);
  for (auto _ : state) {
    window->PumpEvents();
    frames.Start();
    t.engine().Frame(kFrameSeconds);
    frames.Updated();
    window->Draw(static_cast<float>(kFrameSeconds));
    frames.Drawn();
    window->Present();
    frames.Presented();
  }
  state.counters["draw_calls"] = window->lastFrame().drawCalls;
  state.counters["shapes"] = window->lastFrame().shapesDrawn;
}

BENCHMARK(FlightSceneLoad)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(FlightFrameDensest)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(MenuFramePhone)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(FlightFrame720p)->UseManualTime()->Iterations(kFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(FlightFramePhone)->UseManualTime()->Iterations(kFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(FlightFramePhoneMultisampled)->UseManualTime()->Iterations(kFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

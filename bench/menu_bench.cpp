// The menu's costs on the main thread, headless, on the shipped menu and flight scenes:
//  - HangarPaging: one press of Next or Prev in the hangar (the shown plane's engine and
//    graphics objects built from their templates, its stats copied, the stat panel filled),
//    then the frame that ends with the old plane's destroy; all eight planes owned, paging
//    back and forth through them. HangarPagingBuildOnly is the press alone.
//  - CityPickToFirstFlightFrame: from the tap on a city of the world map to the end of the
//    flight scene's first frame: the background load's frames, the swap of the scenes (the
//    menu torn down, the flight scene built and started) and that first frame. The menu is
//    prepared outside the timing each time. CityPickToFirstFlightFrameCold does it on a fresh
//    runtime, whose flight content is read from disk, as on a session's first flight.
// Each iteration is timed on its own; p50_us and p99_us are the median and the tail.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/Samples.h"
#include "engine/app/Engine.h"
#include "engine/storage/SettingsStore.h"
#include "game/menu/UIHandler.h"
#include "game/planes/PlaneAssembler.h"
#include "game/profile/StoredKeys.h"
#include "tests/support/TestRuntime.h"

namespace {

using bench::Samples;

constexpr int kMenuScene = 0;
constexpr int kFlightScene = 1;
constexpr double kFrame = 1.0 / 60.0;
const char* const kPlanes[] = {"Wrenlet",   "HillHopper", "Bluewing",  "CoastRunner",
                               "Tidecrest", "CargoMule",  "Farwander", "GrandKestrel"};

// The menu of a player who owns every plane, in the hangar view.
game::PlaneAssembler& OpenHangar(testing_support::TestRuntime& t) {
  auto& store = t.engine().settings();
  t.rt().LoadSceneNow(kMenuScene);  // the first-run defaults
  for (const char* plane : kPlanes) store.SetInt(game::keys::Ownership(plane), 1);
  store.SetInt(game::keys::FirstGame, 1);
  store.SetString(game::keys::SelectedPlane, kPlanes[0]);
  t.rt().LoadSceneNow(kMenuScene);
  t.Frames(2);
  t.rt().FindObject("Canvas/Menu")->GetComponent<game::UIHandler>()->OnHangarSelect();
  t.Frames(1);
  return *t.rt().FindObject("PlaneViewer")->GetComponent<game::PlaneAssembler>();
}

// Next until the last plane, then Prev until the first, and so on.
void Page(game::PlaneAssembler& viewer, bool& forward) {
  if (forward && viewer.currentPlane->Next() == nullptr) forward = false;
  if (!forward && viewer.currentPlane->Previous() == nullptr) forward = true;
  forward ? viewer.OnNextNavButton() : viewer.OnPrevNavButton();
}

void HangarPaging(benchmark::State& state) {
  testing_support::TestRuntime t;
  game::PlaneAssembler& viewer = OpenHangar(t);
  bool forward = true;
  Samples samples(state);
  for (auto _ : state)
    samples.Time([&] {
      Page(viewer, forward);
      t.engine().Frame(kFrame);
    });
}
BENCHMARK(HangarPaging)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void HangarPagingBuildOnly(benchmark::State& state) {
  testing_support::TestRuntime t;
  game::PlaneAssembler& viewer = OpenHangar(t);
  bool forward = true;
  Samples samples(state);
  for (auto _ : state) {
    samples.Time([&] { Page(viewer, forward); });
    state.PauseTiming();
    t.engine().Frame(kFrame);
    state.ResumeTiming();
  }
}
BENCHMARK(HangarPagingBuildOnly)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void CityPickToFirstFlightFrame(benchmark::State& state) {
  testing_support::TestRuntime t;
  OpenHangar(t);
  t.engine().settings().SetInt(game::keys::CurrentMission, -1);
  Samples samples(state);
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    t.rt().LoadSceneNow(kMenuScene);
    t.Frames(2);
    auto* ui = t.rt().FindObject("Canvas/Menu")->GetComponent<game::UIHandler>();
    ui->OnCareerStart();
    ui->OnCareerPopUpSelection(true);
    ui->OnWorldMapButton();
    t.Frames(1);
    state.ResumeTiming();
    frames = 0;
    samples.Time([&] {
      ui->OnCitySelection("Brinmoor");
      while (t.rt().activeScene().buildIndex() != kFlightScene) {
        t.engine().Frame(kFrame);
        ++frames;
      }
      t.engine().Frame(kFrame);  // the flight scene's first frame
      ++frames;
    });
  }
  state.counters["frames"] = frames;
}
BENCHMARK(CityPickToFirstFlightFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same on a fresh runtime each time: the flight scene's content is read from disk, as on
// the first flight after the game starts.
void CityPickToFirstFlightFrameCold(benchmark::State& state) {
  Samples samples(state);
  for (auto _ : state) {
    state.PauseTiming();
    auto t = std::make_unique<testing_support::TestRuntime>();
    OpenHangar(*t);
    t->engine().settings().SetInt(game::keys::CurrentMission, -1);
    auto* ui = t->rt().FindObject("Canvas/Menu")->GetComponent<game::UIHandler>();
    ui->OnCareerStart();
    ui->OnCareerPopUpSelection(true);
    ui->OnWorldMapButton();
    t->Frames(1);
    state.ResumeTiming();
    samples.Time([&] {
      ui->OnCitySelection("Brinmoor");
      while (t->rt().activeScene().buildIndex() != kFlightScene) t->engine().Frame(kFrame);
      t->engine().Frame(kFrame);
    });
    state.PauseTiming();
    t.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(CityPickToFirstFlightFrameCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();

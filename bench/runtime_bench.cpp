// Runtime costs: a frame's component callbacks with many components alive (all of them with
// the per-frame hooks, or one in ten), and building a 30-object template.
#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/services/ServiceHub.h"
#include "engine/storage/Files.h"
#include "engine/ui/Widgets.h"

namespace {

class Ticker : public engine::Component {
 public:
  int speed = 1;
  float gain = 1.f;
  std::string label;
  long long ticks = 0;
  void FixedUpdate() override { ticks += speed; }
  void Update() override { ticks += speed; }
  void LateUpdate() override { ticks += speed; }
};

struct BenchWorld {
  std::filesystem::path folder;
  std::unique_ptr<engine::Engine> rt;

  BenchWorld() {
    engine::log::SetConsoleEnabled(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrova-bench-XXXXXX").string();
    folder = mkdtemp(pattern.data());
    const auto assets = folder / "assets";
    std::filesystem::create_directories(assets / "scenes");
    std::ofstream(assets / "scenes/BuildSettings.json") << R"({"scenes": ["scenes/Empty"]})";
    std::ofstream(assets / "scenes/Empty.json") << R"({"scene": {"objects": []}})";
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < 29; ++i)
      children.push_back({{"name", "Part" + std::to_string(i)},
                          {"position", {i, 0, 0}},
                          {"components",
                           {{{"type", "Ticker"}, {"fields", {{"speed", i}, {"gain", 0.5}, {"label", "p"}}}},
                            {{"type", "Text"}, {"fields", {{"text", "hello"}}}}}}});
    nlohmann::json tmpl = {
        {"template", {{"name", "Rig"}, {"components", {{{"type", "Ticker"}}}}, {"children", children}}}};
    std::ofstream(assets / "Rig.json") << tmpl.dump();

    engine::EngineOptions o;
    o.assetsRoot = assets;
    o.dataFolder = folder / "data";
    o.registerTypes = [](engine::TypeRegistry& t) {
      t.Component<Ticker>("Ticker")
          .Field("speed", &Ticker::speed)
          .Field("gain", &Ticker::gain)
          .Field("label", &Ticker::label);
    };
    o.makeServices = [](engine::Engine& r) {
      return std::make_unique<engine::services::ServiceHub>(engine::services::MakeLocalServices(
          engine::services::LoadServiceConfig(KESTROVA_BENCH_ASSETS_DIR), r.dataFolder()));
    };
    rt = std::make_unique<engine::Engine>(o);
    rt->runtime().LoadSceneNow(0);
  }
  ~BenchWorld() {
    rt.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

// One frame of exactly one fixed step (dt = 0.02 s): FixedUpdate, Update and LateUpdate on
// every component, so a frame makes three callbacks per component.
void BM_FrameCallbacks(benchmark::State& state) {
  BenchWorld w;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) engine::GameObject::Create("T" + std::to_string(i)).AddComponent<Ticker>();
  w.rt->Frame(0.02);  // Starts
  for (auto _ : state) w.rt->Frame(0.02);
  // Reported as seconds per callback (printed with an SI prefix: "25n" is 25 ns).
  state.counters["per_callback"] = benchmark::Counter(
      3.0 * count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameCallbacks)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A component with state and no per-frame hook, as most of a scene's are (renderers,
// colliders, data).
class Still : public engine::Component {
 public:
  int value = 0;
};

// The same frame when only one component in ten has the hooks: what the other nine cost.
void BM_FrameCallbacksFewHooked(benchmark::State& state) {
  BenchWorld w;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    engine::GameObject& o = engine::GameObject::Create("T" + std::to_string(i));
    if (i % 10 == 0) {
      o.AddComponent<Ticker>();
    } else {
      o.AddComponent<Still>();
    }
  }
  w.rt->Frame(0.02);
  for (auto _ : state) w.rt->Frame(0.02);
  state.counters["per_component"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameCallbacksFewHooked)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_InstantiateTemplate30(benchmark::State& state) {
  BenchWorld w;
  const engine::Template& rig = w.rt->resources().RequireTemplate("Rig");
  std::vector<engine::GameObject*> made;
  for (auto _ : state) {
    made.push_back(&w.rt->runtime().Instantiate(rig));
    if (made.size() == 256) {
      state.PauseTiming();
      for (auto* m : made) w.rt->runtime().Destroy(m);
      w.rt->Frame(0.0);
      made.clear();
      state.ResumeTiming();
    }
  }
  state.counters["objects"] = 30;
}
BENCHMARK(BM_InstantiateTemplate30)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

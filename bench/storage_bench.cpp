// What the storage costs per call: a settings write under each durability, the fsynced file
// rewrite they are measured against, a save, and a cached read. Each case times every iteration
// on its own and reports the median and the 99th percentile in microseconds (p50_us, p99_us),
// since the tail is what shows up as a hitch in a frame (p999_us and max_us show the rare WAL
// checkpoints). Files go to a temp folder under /tmp.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/Samples.h"
#include "engine/storage/Files.h"
#include "engine/storage/SaveGameStore.h"
#include "engine/storage/SettingsStore.h"

namespace {

using bench::Samples;

class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrova-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  std::filesystem::path operator/(const char* name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

void SetIntAndFlush(benchmark::State& state, engine::Durability durability) {
  BenchFolder folder;
  auto store = engine::SettingsStore::Open(folder / "settings.db", durability);
  int32_t i = 0;
  Samples samples(state);
  for (auto _ : state) {
    samples.Time([&] {
      store->SetInt("counter", ++i);
      store->Flush();
    });
  }
}
BENCHMARK_CAPTURE(SetIntAndFlush, ProcessKill, engine::Durability::ProcessKill)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SetIntAndFlush, PowerLoss, engine::Durability::PowerLoss)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

// The baseline: what one fsynced rewrite of a small settings file would cost instead.
void WriteSmallFileAtomically(benchmark::State& state) {
  BenchFolder folder;
  const auto file = folder / "settings.json";
  std::string content(100, ' ');
  int i = 0;
  Samples samples(state);
  for (auto _ : state) {
    const std::string number = std::to_string(++i);
    content.replace(0, number.size(), number);
    samples.Time([&] { engine::WriteFileAtomically(file, content); });
  }
}
BENCHMARK(WriteSmallFileAtomically)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void SaveSmallJson(benchmark::State& state) {
  BenchFolder folder;
  auto store = engine::SaveGameStore::Open(folder / "saves.db");
  int i = 0;
  Samples samples(state);
  for (auto _ : state) {
    const nlohmann::json value{{"mission", ++i}, {"plane", "K-7"}, {"fuel", 0.8}};
    samples.Time([&] { store->SaveJson("slot1", value); });
  }
}
BENCHMARK(SaveSmallJson)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A single read is shorter than the clock's own cost, so each sample times a batch of reads
// and reports the time of one.
void GetIntFromCache(benchmark::State& state) {
  BenchFolder folder;
  auto store = engine::SettingsStore::Open(folder / "settings.db");
  std::vector<std::string> keys;
  for (int k = 0; k < 64; ++k) {
    keys.push_back("setting." + std::to_string(k));
    store->SetInt(keys.back(), k);
  }
  constexpr int kBatch = 1000;
  Samples samples(state, kBatch);
  for (auto _ : state) {
    samples.Time([&] {
      for (int r = 0; r < kBatch; ++r) {
        benchmark::DoNotOptimize(store->GetInt(keys[static_cast<size_t>(r) % keys.size()]));
      }
    });
  }
}
BENCHMARK(GetIntFromCache)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

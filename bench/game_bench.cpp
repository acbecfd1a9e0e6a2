// What a balance change costs the main thread: one CurrencyManager::UpdateCurrency("COIN", 1)
// in the flight scene, with the store write and the flush it ends with, next to the fsynced
// rewrite of a small file it is measured against. Every iteration is timed on its own and the
// median and 99th percentile are reported in microseconds (p50_us, p99_us): a coin pay-out
// happens inside a frame, so the tail is what a player would see. Files go to a temp folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "engine/storage/Files.h"
#include "game/profile/CurrencyManager.h"
#include "tests/support/TestRuntime.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFlightScene = 1;

// One sample per iteration, given to the benchmark as the manual time; the percentiles are
// set once the run is over.
class Samples {
 public:
  explicit Samples(benchmark::State& state) : state_(state) { us_.reserve(1 << 16); }
  ~Samples() {
    if (us_.empty()) return;
    std::sort(us_.begin(), us_.end());
    const auto at = [&](double q) {
      return us_[std::min(us_.size() - 1, static_cast<size_t>(q * static_cast<double>(us_.size())))];
    };
    state_.counters["p50_us"] = at(0.50);
    state_.counters["p99_us"] = at(0.99);
    state_.counters["max_us"] = us_.back();
  }
  Samples(const Samples&) = delete;
  Samples& operator=(const Samples&) = delete;

  template <class F>
  void Time(F&& work) {
    const auto start = Clock::now();
    work();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state_.SetIterationTime(seconds);
    us_.push_back(seconds * 1e6);
  }

 private:
  benchmark::State& state_;
  std::vector<double> us_;
};

void UpdateCurrencyCoinInFlight(benchmark::State& state) {
  testing_support::TestRuntime t;
  t.rt().LoadSceneNow(kFlightScene);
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

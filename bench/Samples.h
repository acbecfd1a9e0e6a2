#pragma once
// Per-iteration timing for the benchmarks: each iteration's time is handed to Google
// Benchmark as the manual time and kept, and the percentiles are reported as counters once
// the run is over (p50_us, p99_us, p999_us, max_us), since a frame's tail is what a player
// notices. perSample divides each sample when one timed call does several operations.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

// CPU time of the calling thread, in seconds.
inline double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The value below which the share q of the samples lie; 0 for none.
inline double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

class Samples {
 public:
  explicit Samples(benchmark::State& state, double perSample = 1.0) : state_(state), perSample_(perSample) {
    us_.reserve(1 << 16);
  }
  ~Samples() {
    if (us_.empty()) return;
    std::sort(us_.begin(), us_.end());
    const auto at = [&](double q) {
      return us_[std::min(us_.size() - 1, static_cast<size_t>(q * static_cast<double>(us_.size())))];
    };
    state_.counters["p50_us"] = at(0.50);
    state_.counters["p99_us"] = at(0.99);
    state_.counters["p999_us"] = at(0.999);
    state_.counters["max_us"] = us_.back();
  }
  Samples(const Samples&) = delete;
  Samples& operator=(const Samples&) = delete;

  template <class F>
  void Time(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state_.SetIterationTime(seconds);
    us_.push_back(seconds * 1e6 / perSample_);
  }

 private:
  benchmark::State& state_;
  double perSample_;
  std::vector<double> us_;
};

}  // namespace bench

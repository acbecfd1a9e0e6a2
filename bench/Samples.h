#pragma once
// Per-iteration timing for the benchmarks: each iteration's time is handed to Google
// Benchmark as the manual time and kept, and the percentiles are reported as counters once
// the run is over (p50_us, p99_us, p999_us, max_us), since a frame's tail is what a player
// notices. perSample divides each sample when one timed call does several operations.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// CPU time of the calling thread, in seconds.
inline double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The CPU clock of this process's thread whose name ends with suffix, if it has one. Mesa
// names the thread of its threaded GL dispatch "<program>:gl0".
inline std::optional<clockid_t> ThreadClock(const std::string& suffix) {
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      return static_cast<clockid_t>((~std::stol(task.path().filename().string()) << 3) | 6);
  }
  return std::nullopt;
}

inline double ClockSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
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

// A window's frames by CPU time: the main thread's update and draw submission (the frame's
// figure, also handed to Google Benchmark as the iteration's time), the main thread's swap,
// and the driver's GL thread over the whole frame when it has one (the GL's own work, which
// a phone's GPU does). Counters: cpu_p50_ms, cpu_p99_ms, update_p50_ms, draw_cpu_p50_ms,
// swap_cpu_p50_ms and gl_thread_cpu_p50_ms.
class FrameCpu {
 public:
  explicit FrameCpu(benchmark::State& state) : state_(state), glThread_(ThreadClock(":gl0")) {}
  void Start() {
    glThread0_ = glThread_ ? ClockSeconds(*glThread_) : 0.0;
    cpu0_ = ThreadSeconds();
  }
  void Updated() { cpu1_ = ThreadSeconds(); }
  void Drawn() {
    cpu2_ = ThreadSeconds();
    state_.SetIterationTime(cpu2_ - cpu0_);
  }
  void Presented() {
    const double cpu3 = ThreadSeconds();
    cpu_.push_back((cpu2_ - cpu0_) * 1e3);
    update_.push_back((cpu1_ - cpu0_) * 1e3);
    draw_.push_back((cpu2_ - cpu1_) * 1e3);
    swap_.push_back((cpu3 - cpu2_) * 1e3);
    if (glThread_) glThreadCpu_.push_back((ClockSeconds(*glThread_) - glThread0_) * 1e3);
  }
  ~FrameCpu() {
    state_.counters["cpu_p50_ms"] = Percentile(cpu_, 0.50);
    state_.counters["cpu_p99_ms"] = Percentile(cpu_, 0.99);
    state_.counters["update_p50_ms"] = Percentile(update_, 0.50);
    state_.counters["draw_cpu_p50_ms"] = Percentile(draw_, 0.50);
    state_.counters["swap_cpu_p50_ms"] = Percentile(swap_, 0.50);
    state_.counters["gl_thread_cpu_p50_ms"] = Percentile(glThreadCpu_, 0.50);
  }
  FrameCpu(const FrameCpu&) = delete;
  FrameCpu& operator=(const FrameCpu&) = delete;

 private:
  benchmark::State& state_;
  std::optional<clockid_t> glThread_;
  double cpu0_ = 0, cpu1_ = 0, cpu2_ = 0, glThread0_ = 0;
  std::vector<double> cpu_, update_, draw_, swap_, glThreadCpu_;
};

}  // namespace bench

/*
 * Runs a Server on its own thread and lets other threads read its figures. Start builds and starts
 * the server before launching the thread, Run then polls it and copies its statistics under a
 * mutex, and Stop joins the thread before stopping the server. Between launch and join only that
 * thread touches the server; readers get the copies.
 */
#include "engine/net/ServerThread.h"

#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <ctime>

namespace engine::net {

ServerThread::~ServerThread() {
  Stop();
}

bool ServerThread::Start(const ServerOptions& options, std::string& error, int cpu) {
  if (thread_.joinable()) {
    error = "the server is running already";
    return false;
  }
  server_ = std::make_unique<Server>(options);
  if (!server_->Start(error)) {
    server_.reset();
    return false;
  }
  // Read before the thread exists, so it needs no lock.
  port_ = server_->Port();
  stop_ = false;
  thread_ = std::thread([this, cpu] { Run(cpu); });
  handle_ = thread_.native_handle();
  return true;
}

void ServerThread::Run(int cpu) {
  pthread_setname_np(pthread_self(), "room-server");  // for profilers and top
  if (cpu >= 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    pthread_setaffinity_np(pthread_self(), sizeof(set), &set);
  }
  auto lastTicks = std::chrono::steady_clock::now();
  while (!stop_) {
    server_->Poll(5);
    ServerStats stats = server_->Stats();
    auto now = std::chrono::steady_clock::now();
    // The tick percentiles sort a few thousand numbers: worth doing a few times a second only.
    bool copyTicks = now - lastTicks > std::chrono::milliseconds(200);
    // Computed outside the lock, so readers never wait for the sort.
    TickTimes ticks = copyTicks ? server_->Ticks() : TickTimes{};
    std::lock_guard lock(mutex_);
    stats_ = stats;
    if (copyTicks) {
      lastTicks = now;
      ticks_ = ticks;
    }
  }
  // A last copy, so the figures stay readable after Stop.
  std::lock_guard lock(mutex_);
  stats_ = server_->Stats();
  ticks_ = server_->Ticks();
}

void ServerThread::Stop() {
  if (!thread_.joinable()) return;
  stop_ = true;
  thread_.join();
  server_->Stop();
  server_.reset();
}

// Processor time of the server thread alone, or 0 when it is not running or its clock cannot be
// read.
double ServerThread::CpuSeconds() const {
  if (!thread_.joinable()) return 0;
  clockid_t clock{};
  timespec ts{};
  if (pthread_getcpuclockid(handle_, &clock) != 0) return 0;
  if (clock_gettime(clock, &ts) != 0) return 0;
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

ServerStats ServerThread::Stats() const {
  std::lock_guard lock(mutex_);
  return stats_;
}

TickTimes ServerThread::Ticks() const {
  std::lock_guard lock(mutex_);
  return ticks_;
}

}  // namespace engine::net

#pragma once
// Runs a Server on a thread of its own: the game hosting its own rooms on loopback, tests and
// benchmarks. Stats are copied out under a lock after every tick.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "engine/net/Server.h"

namespace engine::net {

class ServerThread {
 public:
  ServerThread() = default;
  ~ServerThread();
  ServerThread(const ServerThread&) = delete;
  ServerThread& operator=(const ServerThread&) = delete;

  // Binds the port on the calling thread (so the port is known when this returns) and starts
  // ticking. cpu >= 0 pins the thread to that processor.
  bool Start(const ServerOptions& options, std::string& error, int cpu = -1);
  void Stop();
  bool Running() const { return thread_.joinable(); }

  uint16_t Port() const { return port_; }
  ServerStats Stats() const;
  TickTimes Ticks() const;
  // Processor time the server thread has used so far, waiting included (seconds); 0 when it
  // is not running. Over a wall-clock interval it gives the thread's utilisation.
  double CpuSeconds() const;

 private:
  void Run(int cpu);

  std::unique_ptr<Server> server_;
  std::thread thread_;
  std::thread::native_handle_type handle_{};
  std::atomic<bool> stop_{false};
  uint16_t port_ = 0;
  mutable std::mutex mutex_;
  ServerStats stats_;
  TickTimes ticks_;
};

}  // namespace engine::net

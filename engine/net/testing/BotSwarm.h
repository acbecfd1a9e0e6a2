#pragma once
// Headless bot players for load tests: each connects, names itself, fills a room of N with its
// neighbours, the room's master starts the room scene, and every bot flies its plane along a
// loop, streaming its state as a player's client does. Bots run on a few threads of their own.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::net {

// When the bots' frames run (each bot is serviced a hundred times a second, as a game's frame
// would be). Rounds: each thread services all its bots back to back every 10 ms and the
// threads' rounds line up, so the bots' states leave in one burst per round, in lockstep.
// Independent: every bot has a frame phase of its own, spread evenly over the 10 ms, as
// clients that know nothing of each other have.
enum class BotPhases { Rounds, Independent };

struct SwarmOptions {
  std::string host = "127.0.0.1";
  uint16_t port = 0;
  std::string appId = "kestrova";
  std::string appVersion;
  int bots = 8;
  int roomSize = 8;
  int threads = 1;
  std::vector<int> cpus;    // pin the bot threads to these processors (round robin); empty: no pinning
  int botsPerAddress = 48;  // bots share a local loopback address 127.0.0.(2 + k) this many at a time
  double sendRateHz = 20;
  BotPhases phases = BotPhases::Independent;
  int sceneIndex = 2;  // what the masters load for their rooms
  std::string roomPrefix = "bots";
  std::string planeTemplate = "NetTemplates/NetPlane";
};

struct SwarmStats {
  int connected = 0;
  int inRoom = 0;
  int flying = 0;        // own plane up and every plane of its room seen
  int disconnected = 0;  // lost their connection after it was up
  uint64_t statesSent = 0;
  uint64_t statesReceived = 0;
  uint64_t bytesSent = 0;  // transport bytes, all bots together
  uint64_t bytesReceived = 0;
  double latencyP50Ms = 0;  // owner's send to another bot's receipt
  double latencyP99Ms = 0;
};

class BotSwarm {
 public:
  explicit BotSwarm(SwarmOptions options);
  ~BotSwarm();
  BotSwarm(const BotSwarm&) = delete;
  BotSwarm& operator=(const BotSwarm&) = delete;

  void Start();
  void Stop();
  SwarmStats Stats() const;
  // Forgets the latency samples gathered so far (to measure a steady period only).
  void ResetLatency();
  // Waits (bounded) until every bot flies; false on timeout.
  bool WaitUntilFlying(double timeoutSeconds) const;

  struct Bot;
  struct Worker;

 private:
  void Run(Worker& worker);
  void Gather(Worker& worker, size_t started);  // copies the worker's stats out

  SwarmOptions options_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::vector<std::thread> threads_;
  std::atomic<bool> stop_{false};
};

}  // namespace engine::net

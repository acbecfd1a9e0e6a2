// The room server under load: one server thread pinned to one processor, bot players in rooms
// of eight streaming their planes' states at the game's rate (20 a second), on loopback. For
// each player count it reports the server's tick times, the bytes per player each way, the
// state latency from owner to the other players, and whether any player or reliable message
// was lost (a bot counts as flying only once it has seen every plane of its room, which
// arrive as reliable messages).
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "engine/net/ServerThread.h"
#include "engine/net/testing/BotSwarm.h"
#include "engine/runtime/Log.h"

namespace {

using namespace engine::net;

constexpr int kServerCpu = 14;
const std::vector<int> kBotCpus{6, 7, 8, 9, 10, 11, 12, 13};
constexpr double kMeasureSeconds = 5;

void BM_RoomServerPlayers(benchmark::State& state) {
  engine::log::SetConsoleEnabled(false);
  const int players = static_cast<int>(state.range(0));
  for (auto _ : state) {
    ServerOptions o;
    o.port = 0;
    o.appVersion = "bench";
    o.maxPlayers = 4000;
    ServerThread server;
    std::string error;
    if (!server.Start(o, error, kServerCpu)) {
      state.SkipWithError(error.c_str());
      return;
    }
    SwarmOptions so;
    so.port = server.Port();
    so.appVersion = "bench";
    so.bots = players;
    so.roomSize = 8;
    so.threads = static_cast<int>(kBotCpus.size());
    so.cpus = kBotCpus;
    BotSwarm swarm(so);
    swarm.Start();
    bool allFlying = swarm.WaitUntilFlying(90);
    std::this_thread::sleep_for(std::chrono::seconds(1));  // settle
    swarm.ResetLatency();
    ServerStats before = server.Stats();
    SwarmStats botsBefore = swarm.Stats();
    auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kMeasureSeconds));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ServerStats after = server.Stats();
    SwarmStats bots = swarm.Stats();
    TickTimes ticks = server.Ticks();
    swarm.Stop();
    server.Stop();

    double perPlayerSecond = 1.0 / (players * seconds);
    uint64_t sent = bots.statesSent - botsBefore.statesSent;
    uint64_t received = bots.statesReceived - botsBefore.statesReceived;
    state.counters["flying"] = bots.flying;
    state.counters["all_flying"] = allFlying;
    state.counters["disconnected"] = bots.disconnected;
    state.counters["dropped_by_server"] = static_cast<double>(after.droppedPeers);
    state.counters["tick_p50_ms"] = ticks.p50Ms;
    state.counters["tick_p99_ms"] = ticks.p99Ms;
    state.counters["tick_max_ms"] = ticks.maxMs;
    state.counters["tick_cpu_p99_ms"] = ticks.cpuP99Ms;
    state.counters["tick_cpu_max_ms"] = ticks.cpuMaxMs;
    state.counters["up_B_per_player_s"] =
        static_cast<double>(static_cast<uint32_t>(after.bytesReceived - before.bytesReceived)) *
        perPlayerSecond;
    state.counters["down_B_per_player_s"] =
        static_cast<double>(static_cast<uint32_t>(after.bytesSent - before.bytesSent)) * perPlayerSecond;
    state.counters["state_delivery"] =
        sent ? static_cast<double>(received) / (static_cast<double>(sent) * 7) : 0;
    state.counters["latency_p50_ms"] = bots.latencyP50Ms;
    state.counters["latency_p99_ms"] = bots.latencyP99Ms;
  }
}

BENCHMARK(BM_RoomServerPlayers)
    ->Arg(400)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(2500)
    ->Arg(3000)
    ->Arg(3500)
    ->Arg(4000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

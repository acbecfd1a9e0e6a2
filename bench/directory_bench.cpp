// Several room servers behind one lobby, on loopback with a throwaway redis-server:
//  - BM_ServersOnCores: one server on one processor against three servers (sharing a
//    directory) on three, each holding the same number of bot players in rooms of eight at the
//    game's state rate; the tick times of the busiest server, its processor's utilisation,
//    whether every bot flies and stays connected, datagrams the kernel dropped, the share of
//    states delivered, their latency, the bytes per player each way, and the machine's load.
//    The bots' frames run on independent phases (phases:1) or in lockstep rounds (phases:0).
//  - BM_JoinLatency: the time from asking to join a room to being in it, for a room of the
//    lobby's own server and for one on another server (redirect, reconnect, ticket), with the
//    client serviced every millisecond or once per 60 Hz frame.
// It pins server threads to processors 12 to 14 and bot threads to 4 to 11.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "bench/NetCounters.h"
#include "bench/Samples.h"
#include "engine/net/Client.h"
#include "engine/net/ServerThread.h"
#include "engine/net/testing/BotSwarm.h"
#include "engine/runtime/Log.h"
#include "tests/engine/net/RedisProcess.h"

namespace {

using bench::Percentile;

using namespace engine::net;
using Clock = std::chrono::steady_clock;

const std::vector<int> kServerCpus{14, 13, 12};
const std::vector<int> kBotCpus{4, 5, 6, 7, 8, 9, 10, 11};
constexpr double kMeasureSeconds = 5;
constexpr const char* kSecret = "a ticket key for the benchmark only";

ServerOptions BenchServer(const std::string& directoryUrl) {
  ServerOptions o;
  o.port = 0;
  o.appVersion = "bench";
  o.maxPlayers = 4000;
  o.directory.url = directoryUrl;
  o.ticketSecret = directoryUrl.empty() ? "" : kSecret;
  return o;
}

std::unique_ptr<nettest::RedisProcess> StartRedis(benchmark::State& state) {
  std::optional<std::string> program = nettest::FindRedisServer();
  if (!program) {
    state.SkipWithError("redis-server is not installed");
    return nullptr;
  }
  auto redis = std::make_unique<nettest::RedisProcess>(*program);
  if (!redis->Start()) {
    state.SkipWithError("redis-server did not start");
    return nullptr;
  }
  return redis;
}

// What one server went through over the measured window.
struct ServerWindow {
  double cpuShare = 0;  // the server thread's processor time over the wall time
  double coreBusy = 0;  // its processor's busy share (everything on it, the kernel's part too)
  double upBytes = 0;   // per player and second, the transport's payload
  double downBytes = 0;
  double ticksPerSecond = 0;
  double cpuPerRelayedState = 0;  // the server's processor time per state sent on, in microseconds
  uint64_t kernelDrops = 0;       // datagrams the kernel dropped at the server's socket
};

// range(0): servers (1 or 3); range(1): players on each server; range(2): the bots' frame
// phases (0: lockstep rounds, 1: independent, see BotPhases).
void BM_ServersOnCores(benchmark::State& state) {
  engine::log::SetConsoleEnabled(false);
  // The servers' and bots' log lines (connects, drops and their reasons) into a file, if asked.
  if (const char* file = std::getenv("KESTROVA_BENCH_LOG_FILE")) engine::log::SetLogFile(file);
  const int serverCount = static_cast<int>(state.range(0));
  const int perServer = static_cast<int>(state.range(1));
  const BotPhases phases = state.range(2) ? BotPhases::Independent : BotPhases::Rounds;
  for (auto _ : state) {
    std::unique_ptr<nettest::RedisProcess> redis;
    if (serverCount > 1 && !(redis = StartRedis(state))) return;
    std::vector<std::unique_ptr<ServerThread>> servers;
    std::vector<std::unique_ptr<BotSwarm>> swarms;
    size_t botThreadsEach = kBotCpus.size() / static_cast<size_t>(serverCount);
    for (int i = 0; i < serverCount; ++i) {
      auto& s = servers.emplace_back(std::make_unique<ServerThread>());
      std::string error;
      if (!s->Start(BenchServer(redis ? redis->Url() : ""), error, kServerCpus[static_cast<size_t>(i)])) {
        state.SkipWithError(error.c_str());
        return;
      }
      SwarmOptions so;
      so.port = s->Port();
      so.appVersion = "bench";
      so.bots = perServer;
      so.roomSize = 8;
      so.roomPrefix = "s" + std::to_string(i);
      so.threads = static_cast<int>(botThreadsEach);
      so.phases = phases;
      so.cpus.assign(
          kBotCpus.begin() + static_cast<std::ptrdiff_t>(botThreadsEach * static_cast<size_t>(i)),
          kBotCpus.begin() + static_cast<std::ptrdiff_t>(botThreadsEach * static_cast<size_t>(i + 1)));
      so.botsPerAddress = 48;
      swarms.push_back(std::make_unique<BotSwarm>(so));
    }
    for (auto& w : swarms) w->Start();
    bool allFlying = true;
    for (auto& w : swarms) allFlying &= w->WaitUntilFlying(120);
    std::this_thread::sleep_for(std::chrono::seconds(1));  // settle
    for (auto& w : swarms) w->ResetLatency();

    // The window: counters read before and after it.
    const double loadBefore = bench::LoadAverage();
    std::vector<ServerStats> statsBefore;
    std::vector<double> cpuBefore;
    std::vector<bench::CoreJiffies> coreBefore;
    std::vector<uint64_t> ticksBefore, dropsBefore;
    uint64_t botDropsBefore = 0;
    std::vector<SwarmStats> botsBefore;
    for (size_t i = 0; i < servers.size(); ++i) {
      statsBefore.push_back(servers[i]->Stats());
      cpuBefore.push_back(servers[i]->CpuSeconds());
      coreBefore.push_back(bench::ReadCoreJiffies(kServerCpus[i]));
      ticksBefore.push_back(servers[i]->Ticks().ticks);
      bench::UdpDrops d = bench::ReadUdpDrops(servers[i]->Port());
      dropsBefore.push_back(d.atPort);
      botDropsBefore = d.others;  // the bots' sockets, all swarms together
      botsBefore.push_back(swarms[i]->Stats());
    }
    auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kMeasureSeconds));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    std::vector<ServerWindow> windows;
    double worstP99 = 0, worstMax = 0, worstCpuP99 = 0, p50 = 0;
    int flying = 0, lost = 0;
    uint64_t dropped = 0, botDrops = 0, statesSent = 0, statesReceived = 0;
    std::vector<double> latencyP50, latencyP99;
    for (size_t i = 0; i < servers.size(); ++i) {
      ServerStats after = servers[i]->Stats();
      bench::UdpDrops d = bench::ReadUdpDrops(servers[i]->Port());
      ServerWindow w;
      w.cpuShare = (servers[i]->CpuSeconds() - cpuBefore[i]) / seconds;
      w.coreBusy = bench::BusyShare(coreBefore[i], bench::ReadCoreJiffies(kServerCpus[i]));
      w.upBytes =
          static_cast<double>(after.bytesReceived - statsBefore[i].bytesReceived) / (perServer * seconds);
      w.downBytes = static_cast<double>(after.bytesSent - statsBefore[i].bytesSent) / (perServer * seconds);
      w.kernelDrops = d.atPort - dropsBefore[i];
      botDrops = d.others - botDropsBefore;
      TickTimes t = servers[i]->Ticks();
      w.ticksPerSecond = static_cast<double>(t.ticks - ticksBefore[i]) / seconds;
      uint64_t relayed = after.statesRelayed - statsBefore[i].statesRelayed;
      w.cpuPerRelayedState = relayed ? w.cpuShare * seconds * 1e6 / static_cast<double>(relayed) : 0;
      windows.push_back(w);
      worstP99 = std::max(worstP99, t.p99Ms);
      worstMax = std::max(worstMax, t.maxMs);
      worstCpuP99 = std::max(worstCpuP99, t.cpuP99Ms);
      p50 = std::max(p50, t.p50Ms);
      SwarmStats b = swarms[i]->Stats();
      flying += b.flying;
      lost += b.disconnected;
      statesSent += b.statesSent - botsBefore[i].statesSent;
      statesReceived += b.statesReceived - botsBefore[i].statesReceived;
      latencyP50.push_back(b.latencyP50Ms);
      latencyP99.push_back(b.latencyP99Ms);
      dropped += after.droppedPeers;
    }
    for (auto& w : swarms) w->Stop();
    for (auto& s : servers) s->Stop();
    auto busiest = std::max_element(windows.begin(), windows.end(),
                                    [](const auto& a, const auto& b) { return a.cpuShare < b.cpuShare; });
    state.counters["players"] = perServer * serverCount;
    state.counters["bot_phases"] = static_cast<double>(state.range(2));
    state.counters["flying"] = flying;
    state.counters["all_flying"] = allFlying;
    state.counters["disconnected"] = lost;  // a reliable message lost for good ends in a disconnect
    state.counters["dropped_by_server"] = static_cast<double>(dropped);
    state.counters["tick_p50_ms"] = p50;
    state.counters["tick_p99_ms"] = worstP99;  // of the busiest server
    state.counters["tick_max_ms"] = worstMax;
    state.counters["tick_cpu_p99_ms"] = worstCpuP99;
    state.counters["ticks_per_s"] = busiest->ticksPerSecond;
    state.counters["server_cpu"] = busiest->cpuShare;
    state.counters["core_busy"] = busiest->coreBusy;
    // What the server's work costs, whatever else the machine does: its processor time per
    // state it sent on (each state in a room of eight goes to seven players).
    state.counters["cpu_us_per_relayed_state"] = busiest->cpuPerRelayedState;
    state.counters["kernel_drops_server"] = 0;
    for (const ServerWindow& w : windows)
      state.counters["kernel_drops_server"] += static_cast<double>(w.kernelDrops);
    state.counters["kernel_drops_bots"] = static_cast<double>(botDrops);
    // A room of eight: each state sent should reach the seven others.
    state.counters["state_delivery"] =
        statesSent ? static_cast<double>(statesReceived) / (static_cast<double>(statesSent) * 7) : 0;
    state.counters["latency_p50_ms"] = *std::max_element(latencyP50.begin(), latencyP50.end());
    state.counters["latency_p99_ms"] = *std::max_element(latencyP99.begin(), latencyP99.end());
    state.counters["up_B_per_player_s"] = busiest->upBytes;
    state.counters["down_B_per_player_s"] = busiest->downBytes;
    state.counters["load_avg"] = std::max(loadBefore, bench::LoadAverage());
  }
}

BENCHMARK(BM_ServersOnCores)
    ->ArgNames({"servers", "per_server", "phases"})
    ->Args({1, 1000, 1})
    ->Args({3, 1000, 1})
    ->Args({1, 1500, 1})
    ->Args({3, 1500, 1})
    ->Args({1, 2000, 1})
    ->Args({3, 2000, 1})
    ->Args({1, 3000, 1})
    ->Args({3, 3000, 1})
    ->Args({1, 3500, 1})
    ->Args({1, 2000, 0})
    ->Args({1, 3000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

struct Joiner : ClientListener {
  bool joined = false, left = false, failed = false;
  void OnJoinedRoom() override { joined = true; }
  void OnLeftRoom() override { left = true; }
  void OnJoinRoomFailed(ErrorCode, const std::string&) override { failed = true; }
  void OnCreateRoomFailed(ErrorCode, const std::string&) override { failed = true; }
};

// Services the client every pumpMs until done() or 5 s have passed; false on timeout.
template <class F>
bool Pump(Client& c, double pumpMs, F&& done) {
  auto until = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < until) {
    c.Service();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(pumpMs));
  }
  return false;
}

// range(0): how often the client is serviced, in tenths of a millisecond.
void BM_JoinLatency(benchmark::State& state) {
  engine::log::SetConsoleEnabled(std::getenv("KESTROVA_BENCH_LOG") != nullptr);
  const double pumpMs = static_cast<double>(state.range(0)) / 10.0;
  constexpr int kJoins = 40;
  for (auto _ : state) {
    std::unique_ptr<nettest::RedisProcess> redis = StartRedis(state);
    if (!redis) return;
    ServerThread a, b;
    std::string error;
    if (!a.Start(BenchServer(redis->Url()), error) || !b.Start(BenchServer(redis->Url()), error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    auto settings = [](uint16_t port) { return ConnectionSettings{"127.0.0.1", port, "kestrova", "bench"}; };
    // A room on each server, held open by its creator.
    Client hostA, hostB;
    hostA.ConnectUsingSettings(settings(a.Port()));
    hostB.ConnectUsingSettings(settings(b.Port()));
    Pump(hostA, 1, [&] { return hostA.State() == ClientState::Connected; });
    Pump(hostB, 1, [&] { return hostB.State() == ClientState::Connected; });
    hostA.CreateRoom("Here");
    hostB.CreateRoom("There");
    Pump(hostA, 1, [&] { return hostA.InRoom(); });
    Pump(hostB, 1, [&] { return hostB.InRoom(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the directory carries "There" to A
    std::vector<double> local, redirected;
    int failures = 0;
    for (int i = 0; i < kJoins; ++i) {
      Client c;
      Joiner j;
      c.AddCallbackTarget(&j);
      c.SetNickName("Joiner");
      c.ConnectUsingSettings(settings(a.Port()));
      if (!Pump(c, pumpMs, [&] { return c.State() == ClientState::Connected; })) {
        ++failures;
        continue;
      }
      auto t0 = Clock::now();
      c.JoinRoom("Here");
      bool ok = Pump(c, pumpMs, [&] { return j.joined || j.failed; }) && j.joined;
      local.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      c.LeaveRoom(false);
      ok = ok && Pump(c, pumpMs, [&] { return j.left; });
      j.joined = false;
      t0 = Clock::now();
      c.JoinRoom("There");
      ok = ok && Pump(c, pumpMs, [&] { return j.joined || j.failed; }) && j.joined;
      redirected.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      failures += !ok;
      j.left = false;
      c.LeaveRoom(false);  // no inactive places pile up in the room
      Pump(c, 1, [&] { return j.left; });
      c.Disconnect();
      Pump(c, 1, [&] { return c.State() == ClientState::Disconnected; });
      hostA.Service();
      hostB.Service();
    }
    hostA.Disconnect();
    hostB.Disconnect();
    a.Stop();
    b.Stop();
    state.counters["failures"] = failures;
    state.counters["local_p50_ms"] = Percentile(local, 0.5);
    state.counters["local_p99_ms"] = Percentile(local, 0.99);
    state.counters["redirected_p50_ms"] = Percentile(redirected, 0.5);
    state.counters["redirected_p99_ms"] = Percentile(redirected, 0.99);
    state.counters["added_p50_ms"] = Percentile(redirected, 0.5) - Percentile(local, 0.5);
  }
}

BENCHMARK(BM_JoinLatency)
    ->ArgName("pump_tenth_ms")
    ->Arg(10)
    ->Arg(167)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

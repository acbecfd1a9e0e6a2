// Several room servers behind one lobby, on loopback with a throwaway redis-server:
//  - BM_ServersOnCores: one server on one processor against three servers (sharing a
//    directory) on three, each holding the same number of bot players in rooms of eight at the
//    game's state rate; the tick times of the busiest server, and whether every bot flies.
//  - BM_JoinLatency: the time from asking to join a room to being in it, for a room of the
//    lobby's own server and for one on another server (redirect, reconnect, ticket), with the
//    client serviced every millisecond or once per 60 Hz frame.
// It pins server threads to processors 12 to 14 and bot threads to 4 to 11.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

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

// range(0): servers (1 or 3); range(1): players on each server.
void BM_ServersOnCores(benchmark::State& state) {
  engine::log::SetConsoleEnabled(false);
  const int serverCount = static_cast<int>(state.range(0));
  const int perServer = static_cast<int>(state.range(1));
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
    std::this_thread::sleep_for(std::chrono::duration<double>(kMeasureSeconds));
    double worstP99 = 0, worstMax = 0, worstCpuP99 = 0, p50 = 0;
    int flying = 0, lost = 0;
    uint64_t dropped = 0;
    for (size_t i = 0; i < servers.size(); ++i) {
      TickTimes t = servers[i]->Ticks();
      worstP99 = std::max(worstP99, t.p99Ms);
      worstMax = std::max(worstMax, t.maxMs);
      worstCpuP99 = std::max(worstCpuP99, t.cpuP99Ms);
      p50 = std::max(p50, t.p50Ms);
      SwarmStats b = swarms[i]->Stats();
      flying += b.flying;
      lost += b.disconnected;
      dropped += servers[i]->Stats().droppedPeers;
    }
    for (auto& w : swarms) w->Stop();
    for (auto& s : servers) s->Stop();
    state.counters["players"] = perServer * serverCount;
    state.counters["flying"] = flying;
    state.counters["all_flying"] = allFlying;
    state.counters["disconnected"] = lost;
    state.counters["dropped_by_server"] = static_cast<double>(dropped);
    state.counters["tick_p50_ms"] = p50;
    state.counters["tick_p99_ms"] = worstP99;  // of the busiest server
    state.counters["tick_max_ms"] = worstMax;
    state.counters["tick_cpu_p99_ms"] = worstCpuP99;
  }
}

BENCHMARK(BM_ServersOnCores)
    ->ArgNames({"servers", "per_server"})
    ->Args({1, 1000})
    ->Args({3, 1000})
    ->Args({1, 1500})
    ->Args({3, 1500})
    ->Args({1, 2000})
    ->Args({3, 2000})
    ->Args({1, 3000})
    ->Args({3, 3000})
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

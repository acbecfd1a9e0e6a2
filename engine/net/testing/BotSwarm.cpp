/*
 * Runs groups of simulated players against a server and measures how they fare. Start builds the
 * workers and deals the bots out among them, then gives each worker a thread that steps its bots
 * at a fixed pace. A bot's progress is driven by client callbacks (connected, scene loaded, object
 * created), while its step handles what must wait: retries, loading the scene once the room is
 * full, and flying. Each thread copies its bots' figures into its worker under that worker's
 * mutex, and Stats adds up those copies, so callers never touch a live bot. Stop joins the threads
 * before the workers are destroyed.
 */
#include "engine/net/testing/BotSwarm.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/net/Client.h"

namespace engine::net {
namespace {

using SteadyClock = std::chrono::steady_clock;

// One clock for every bot of the process, so a state's send time reads the same everywhere.
double SwarmNow() {
  // Set once, by whichever thread calls first (initialisation of a local static is thread-safe),
  // so times are seconds since that call.
  static const SteadyClock::time_point epoch = SteadyClock::now();
  return std::chrono::duration<double>(SteadyClock::now() - epoch).count();
}

// At 60 units/s on a radius of 150 a bot turns 0.4 rad/s, one lap in about 15.7 s.
constexpr double kLoopRadius = 150;
constexpr double kLoopSpeed = 60;  // world units per second
// Cap on the samples kept per worker; beyond it Gather overwrites the oldest.
constexpr size_t kLatencySamples = 200000;
constexpr int kPhaseSteps = 10;  // frame phases a thread's bots are spread over

}  // namespace

struct BotSwarm::Bot : ClientListener {
  // Consecutive indices share a room: with a roomSize of 8, bot 19 gets room 2, slot 3. roomSize
  // must be at least 1, since it divides here.
  Bot(const SwarmOptions& o, int index)
      : options(o),
        index(index),
        room(index / o.roomSize),
        slot(index % o.roomSize),
        client(MakeOptions(o, index)) {
    int first = room * o.roomSize;
    // The last room may be short: 20 bots in rooms of 8 leave 4 for room 2. Its master would wait
    // forever for 8.
    expectedPlayers = std::min(o.roomSize, o.bots - first);
    client.AddCallbackTarget(this);
  }

  static ClientOptions MakeOptions(const SwarmOptions& o, int index) {
    ClientOptions c;
    c.localAddress = "127.0.0." + std::to_string(2 + index / std::max(1, o.botsPerAddress));
    c.sendRateHz = o.sendRateHz;
    c.clock = SwarmNow;
    return c;
  }

  std::string RoomName() const { return options.roomPrefix + "-" + std::to_string(room); }

  void Start() {
    client.SetNickName("Bot#" + std::to_string(index));
    client.ConnectUsingSettings(
        ConnectionSettings{options.host, options.port, options.appId, options.appVersion});
  }

  void EnterRoom() {
    // Slot 0 creates the room and the others join it by name. A join that comes before the room
    // exists fails and is tried again from Step.
    if (slot == 0) {
      RoomOptions ro;
      ro.maxPlayers = options.roomSize;
      client.CreateRoom(RoomName(), &ro);
    } else {
      client.JoinRoom(RoomName());
    }
  }

  void OnConnectedToMaster() override {
    wasConnected = true;
    EnterRoom();
  }
  // A connection that never came up is not counted as lost.
  void OnDisconnected(const std::string&) override { lost = wasConnected; }
  void OnJoinRoomFailed(ErrorCode, const std::string&) override { retryAt = SwarmNow() + 0.2; }
  void OnCreateRoomFailed(ErrorCode, const std::string&) override { retryAt = SwarmNow() + 0.2; }
  void OnRoomSceneLoad(int) override {
    // View 0 means no plane yet, so Step stops flying until the new object is reported.
    myView = 0;
    NetVec3 p = Position(SwarmNow());
    client.Instantiate(options.planeTemplate, p, NetQuat{});
  }
  void OnNetworkObjectCreated(const NetObject& o) override {
    // Every player's objects are reported here; only the one owned by the local actor becomes this
    // bot's view.
    if (o.ownerActor == client.CurrentRoom()->localActor) myView = o.viewId;
  }
  void OnObjectStates(const std::vector<ObjectState>& states, double arrival) override {
    // Arrival is in seconds and the send time in milliseconds: arriving at 2.050 with a timeMs of
    // 2000 gives 50 ms.
    for (const ObjectState& s : states)
      latencies.push_back(static_cast<float>((arrival - s.timeMs / 1000.0) * 1000.0));
  }

  NetVec3 Position(double t) const {
    // Slots are spread evenly round the circle and 10 units apart in height. Rooms are centred
    // 1000 apart along x, well beyond the 300 a loop spans.
    double a = t * kLoopSpeed / kLoopRadius + slot * 2 * M_PI / options.roomSize;
    return NetVec3{static_cast<float>(room * 1000 + kLoopRadius * std::cos(a)),
                   static_cast<float>(100 + slot * 10), static_cast<float>(kLoopRadius * std::sin(a))};
  }

  void Fly(double t) {
    double a = t * kLoopSpeed / kLoopRadius + slot * 2 * M_PI / options.roomSize;
    // The time derivative of Position, so the angle here must stay the same as the one there.
    NetVec3 v{static_cast<float>(-kLoopSpeed * std::sin(a)), 0, static_cast<float>(kLoopSpeed * std::cos(a))};
    // Halved because a quaternion takes the sine and cosine of half the angle. At angle 0 the
    // velocity is (0, 0, 60), yaw is 0 and the rotation is the identity.
    double yaw = std::atan2(v.x, v.z) / 2;  // facing along the velocity
    client.UpdateState(myView, Position(t),
                       NetQuat{0, static_cast<float>(std::sin(yaw)), 0, static_cast<float>(std::cos(yaw))},
                       v);
  }

  void Step(double now) {
    // A retryAt of 0 means nothing is pending. A due retry stays pending until the client is back
    // in the Connected state.
    if (retryAt > 0 && now >= retryAt && client.State() == ClientState::Connected) {
      retryAt = 0;
      EnterRoom();
    }
    if (client.IsMasterClient() && !sceneLoaded &&
        static_cast<int>(client.CurrentRoom()->ActivePlayers().size()) >= expectedPlayers) {
      // Stays false if LoadLevel refuses, so the next step tries again; once true, the scene is
      // not loaded a second time.
      sceneLoaded = client.LoadLevel(options.sceneIndex);
    }
    if (myView) Fly(now);
    client.Service();
  }

  bool Flying() const {
    return myView != 0 && client.InRoom() && static_cast<int>(client.ObjectCount()) >= expectedPlayers;
  }

  // Refers to the swarm's own options_, which must outlive the bot.
  const SwarmOptions& options;
  int index, room, slot;
  int expectedPlayers = 0;
  Client client;
  uint32_t myView = 0;
  bool sceneLoaded = false;
  bool wasConnected = false;
  bool lost = false;
  double retryAt = 0;
  std::vector<float> latencies;  // drained by the worker
};

// The bots belong to the worker's thread; other threads read only stats and latencies, under the
// mutex.
struct BotSwarm::Worker {
  std::vector<std::unique_ptr<Bot>> bots;
  int index = 0;
  int cpu = -1;
  mutable std::mutex mutex;  // guards the copies below
  SwarmStats stats;
  std::vector<float> latencies;
  size_t latencyNext = 0;
};

BotSwarm::BotSwarm(SwarmOptions options) : options_(std::move(options)) {}

BotSwarm::~BotSwarm() {
  Stop();
}

void BotSwarm::Start() {
  int threads = std::max(1, options_.threads);
  for (int t = 0; t < threads; ++t) {
    auto w = std::make_unique<Worker>();
    w->index = t;
    if (!options_.cpus.empty()) w->cpu = options_.cpus[static_cast<size_t>(t) % options_.cpus.size()];
    workers_.push_back(std::move(w));
  }
  for (int i = 0; i < options_.bots; ++i) {
    // Round robin, so with 4 threads bots 0, 4 and 8 land on thread 0 and roommates are spread
    // over threads.
    workers_[static_cast<size_t>(i % threads)]->bots.push_back(std::make_unique<Bot>(options_, i));
  }
  stop_ = false;
  // Each thread keeps a reference to an element of workers_, so the vector must not grow while
  // threads run. That is why all workers exist before the first thread starts, and why another
  // Start needs a Stop first.
  for (auto& w : workers_) threads_.emplace_back([this, &w] { Run(*w); });
}

void BotSwarm::Run(Worker& w) {
  pthread_setname_np(pthread_self(), "bots");
  if (w.cpu >= 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(w.cpu, &set);
    pthread_setaffinity_np(pthread_self(), sizeof(set), &set);
  }
  size_t started = 0;
  constexpr size_t kStartsPerRound = 4;  // connections are opened gradually
  constexpr auto kRound = std::chrono::microseconds(10000);
  // Independent phases: the round is cut into steps, each bot is serviced in one step of its
  // own, and each thread's steps are offset from the others' by a share of a step.
  const bool independent = options_.phases == BotPhases::Independent;
  const int steps = independent ? kPhaseSteps : 1;
  const auto step = kRound / steps;
  const int threads = static_cast<int>(workers_.size());
  // With 4 threads and 1 ms steps, thread 1 starts 250 µs after its own reading of the clock,
  // thread 2 500 µs.
  auto next = SteadyClock::now() + (independent ? step * w.index / threads : step * 0);
  for (long n = 0; !stop_; ++n) {
    const int phase = static_cast<int>(n % steps);
    if (phase == 0) {
      for (size_t k = 0; k < kStartsPerRound && started < w.bots.size(); ++k) w.bots[started++]->Start();
    }
    double now = SwarmNow();
    for (size_t i = 0; i < started; ++i) {
      // Bot i runs in step i % 10, so each started bot is still serviced once per 10 ms round.
      if (!independent || static_cast<int>(i % static_cast<size_t>(steps)) == phase) w.bots[i]->Step(now);
    }
    if (phase == steps - 1) Gather(w, started);
    next += step;
    auto after = SteadyClock::now();
    if (next > after) {
      std::this_thread::sleep_until(next);
    } else {
      next = after;  // behind: do not try to catch up in a burst
    }
  }
  // After Disconnect the clients are serviced for about 50 ms more, since nothing services them
  // once this thread ends.
  for (auto& b : w.bots) b->client.Disconnect();
  for (int round = 0; round < 10; ++round) {
    for (auto& b : w.bots) b->client.Service();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void BotSwarm::Gather(Worker& w, size_t started) {
  SwarmStats s;
  std::vector<float> samples;
  for (size_t i = 0; i < started; ++i) {
    Bot& b = *w.bots[i];
    s.connected += b.client.IsConnected();
    s.inRoom += b.client.InRoom();
    s.flying += b.Flying();
    s.disconnected += b.lost;
    ClientStats cs = b.client.Stats();
    s.statesSent += cs.statesSent;
    s.statesReceived += cs.statesReceived;
    s.bytesSent += cs.bytesSent;
    s.bytesReceived += cs.bytesReceived;
    samples.insert(samples.end(), b.latencies.begin(), b.latencies.end());
    b.latencies.clear();
  }
  // Taken only after the bots have been read, so a caller of Stats waits for the copying alone.
  std::lock_guard lock(w.mutex);
  w.stats = s;
  for (float v : samples) {
    if (w.latencies.size() < kLatencySamples) {
      w.latencies.push_back(v);
    } else {
      // Once full, the buffer is a ring and latencyNext points at the oldest sample.
      w.latencies[w.latencyNext] = v;
      w.latencyNext = (w.latencyNext + 1) % kLatencySamples;
    }
  }
}

void BotSwarm::Stop() {
  // The loops check the flag once per step. The workers go only after the join, because the
  // threads still use them; afterwards Stats reports zeros.
  stop_ = true;
  for (auto& t : threads_) t.join();
  threads_.clear();
  workers_.clear();
}

SwarmStats BotSwarm::Stats() const {
  SwarmStats total;
  std::vector<float> all;
  for (const auto& w : workers_) {
    std::lock_guard lock(w->mutex);
    const SwarmStats& s = w->stats;
    total.connected += s.connected;
    total.inRoom += s.inRoom;
    total.flying += s.flying;
    total.disconnected += s.disconnected;
    total.statesSent += s.statesSent;
    total.statesReceived += s.statesReceived;
    total.bytesSent += s.bytesSent;
    total.bytesReceived += s.bytesReceived;
    all.insert(all.end(), w->latencies.begin(), w->latencies.end());
  }
  if (!all.empty()) {
    std::sort(all.begin(), all.end());
    // Picked by rank in the sorted samples: of 200, index 100 for the median and 198 for the 99th
    // percentile. Without samples both stay 0.
    total.latencyP50Ms = all[all.size() / 2];
    total.latencyP99Ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
  }
  return total;
}

void BotSwarm::ResetLatency() {
  for (auto& w : workers_) {
    std::lock_guard lock(w->mutex);
    w->latencies.clear();
    // Back to 0 so that the refilled buffer again overwrites its oldest sample first.
    w->latencyNext = 0;
  }
}

bool BotSwarm::WaitUntilFlying(double timeoutSeconds) const {
  auto until = SteadyClock::now() + std::chrono::duration<double>(timeoutSeconds);
  while (SteadyClock::now() < until) {
    // Reads the figures of each worker's last Gather, so the answer can trail the bots by about a
    // round.
    if (Stats().flying >= options_.bots) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace engine::net

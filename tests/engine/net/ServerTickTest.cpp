// The server's tick, driven from the test thread over real UDP on loopback: a tick handles a
// bounded slice of what is queued and the next ticks take the rest, nothing lost; rooms made
// together relay on phases of their own, once per interval, and keep them through a stall.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/net/NetTestSupport.h"

namespace nettest {
namespace {

using Clock = std::chrono::steady_clock;

double SharedNow() {
  static const Clock::time_point epoch = Clock::now();
  return std::chrono::duration<double>(Clock::now() - epoch).count();
}

// A server ticked by the test itself, so a test can hold its ticks back.
class DrivenServer {
 public:
  explicit DrivenServer(ServerOptions options) : server_(std::move(options)) {
    std::string error;
    started_ = server_.Start(error);
    EXPECT_TRUE(started_) << error;
  }
  ~DrivenServer() { server_.Stop(); }

  Server& server() { return server_; }
  bool started() const { return started_; }
  ConnectionSettings Settings() const {
    return ConnectionSettings{"127.0.0.1", server_.Port(), "kestrova", "test"};
  }

  // Ticks the server and services the clients until done() holds or the time is up.
  bool Drive(const std::vector<TestClient*>& clients, const std::function<bool()>& done, double seconds = 5) {
    auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
      server_.Poll(0);
      for (TestClient* c : clients) c->client.Service();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // A client in the room (the first one creates it), its options' clock the shared one.
  std::unique_ptr<TestClient> Join(const std::string& nick, const std::string& room, bool create,
                                   double sendRateHz = 20) {
    ClientOptions o;
    o.clock = SharedNow;
    o.sendRateHz = sendRateHz;
    auto c = std::make_unique<TestClient>(nick, o);
    EXPECT_TRUE(c->client.ConnectUsingSettings(Settings()));
    EXPECT_TRUE(Drive({c.get()}, [&] { return c->client.State() == ClientState::Connected; })) << nick;
    RoomOptions ro;
    ro.maxPlayers = 2;
    EXPECT_TRUE(create ? c->client.CreateRoom(room, &ro) : c->client.JoinRoom(room));
    EXPECT_TRUE(Drive({c.get()}, [&] { return c->client.InRoom(); })) << nick;
    return c;
  }

 private:
  Server server_;
  bool started_ = false;
};

// An owner with a plane and a viewer who sees it, in a room of their own.
struct Pair {
  std::unique_ptr<TestClient> owner, viewer;
  uint32_t plane = 0;
  std::vector<double> arrivals;  // when the viewer got each state batch
  struct Arrivals : ClientListener {
    std::vector<double>* out;
    void OnObjectStates(const std::vector<ObjectState>&, double at) override { out->push_back(at); }
  } listener;
};

std::unique_ptr<Pair> MakePair(DrivenServer& d, const std::string& room, double sendRateHz) {
  auto p = std::make_unique<Pair>();
  p->owner = d.Join(room + "-owner", room, true, sendRateHz);
  p->viewer = d.Join(room + "-viewer", room, false);
  p->listener.out = &p->arrivals;
  p->viewer->client.AddCallbackTarget(&p->listener);
  EXPECT_TRUE(p->owner->client.Instantiate("NetTemplates/NetPlane", {0, 100, 0}, {}));
  EXPECT_TRUE(
      d.Drive({p->owner.get(), p->viewer.get()}, [&] { return p->viewer->client.Objects().size() == 1; }));
  if (!p->owner->client.Objects().empty()) p->plane = p->owner->client.Objects()[0].viewId;
  return p;
}

struct SliceCase {
  const char* name;
  size_t maxEvents;
  double budgetMs;
  int messages;       // state batches queued before the server ticks again
  int firstTickMost;  // what the first tick may handle at most
  int firstTickLeast;
};

class BoundedTick : public ::testing::TestWithParam<SliceCase> {};

// The owner queues its batches while the server does not tick; the first tick then handles no
// more than its slice, and the following ticks handle the rest: every state reaches the viewer.
TEST_P(BoundedTick, HandlesEveryQueuedEventOverTheNextTicks) {
  const SliceCase c = GetParam();
  ServerOptions o = TestServerOptions();
  o.maxEventsPerTick = c.maxEvents;
  o.tickBudgetMs = c.budgetMs;
  DrivenServer d(o);
  ASSERT_TRUE(d.started());
  auto p = MakePair(d, "Slice", 100000);  // a batch at every service
  ASSERT_NE(p->plane, 0u);
  std::vector<TestClient*> both{p->owner.get(), p->viewer.get()};
  d.Drive(
      both, [] { return false; }, 0.1);  // settle: nothing else in flight
  uint64_t receivedBefore = p->viewer->client.Stats().statesReceived;

  for (int k = 0; k < c.messages; ++k) {
    p->owner->client.UpdateState(p->plane, {static_cast<float>(k), 100, 0}, {}, {1, 0, 0});
    p->owner->client.Service();
    std::this_thread::sleep_for(std::chrono::microseconds(200));  // one datagram each
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // all in the server's socket
  uint64_t before = d.server().Stats().eventsHandled;
  d.server().Poll(0);
  auto first = static_cast<int>(d.server().Stats().eventsHandled - before);
  EXPECT_LE(first, c.firstTickMost);
  EXPECT_GE(first, c.firstTickLeast);

  EXPECT_TRUE(d.Drive(both,
                      [&] {
                        return p->viewer->client.Stats().statesReceived - receivedBefore >=
                               static_cast<uint64_t>(c.messages);
                      }))
      << "received " << p->viewer->client.Stats().statesReceived - receivedBefore << " of " << c.messages;
  EXPECT_EQ(d.server().Stats().eventsHandled - before, static_cast<uint64_t>(c.messages));
  EXPECT_EQ(d.server().Stats().droppedPeers, 0u);
  std::optional<Pose> drawn = p->viewer->client.RemotePose(p->plane);
  ASSERT_TRUE(drawn.has_value());
}

INSTANTIATE_TEST_SUITE_P(Slices, BoundedTick,
                         ::testing::Values(SliceCase{"CappedAtFour", 4, 1000, 40, 4, 4},
                                           SliceCase{"OneAtATime", 1, 1000, 12, 1, 1},
                                           SliceCase{"TimeBudgetSpent", 1024, 0, 100, 99, 1},
                                           SliceCase{"RoomForAll", 1024, 1000, 30, 30, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

double PhaseIn(double t, double interval) {
  return std::fmod(t, interval);
}

double CircularGap(double a, double b, double interval) {
  double d = std::fabs(a - b);
  return std::min(d, interval - d);
}

// The phase most of the arrivals after `from` share: the one with the most others within a few
// milliseconds of it (a median that a few late services do not move).
double CommonPhase(const std::vector<double>& arrivals, double from, double interval) {
  double best = 0;
  int bestCount = -1;
  for (double a : arrivals) {
    if (a < from) continue;
    int near = 0;
    for (double b : arrivals)
      near += b >= from && CircularGap(PhaseIn(a, interval), PhaseIn(b, interval), interval) < 0.004;
    if (near > bestCount) {
      bestCount = near;
      best = PhaseIn(a, interval);
    }
  }
  return best;
}

// Three rooms made one after another relay at phases well apart, each once per interval; a
// stall of the server longer than three intervals does not pull their phases together, and
// every state sent reaches its viewer.
TEST(RelayPhases, RoomsMadeTogetherKeepApartThroughAStallAndLoseNothing) {
  constexpr double kInterval = 0.1;
  ServerOptions o = TestServerOptions();
  o.relayIntervalSeconds = kInterval;
  DrivenServer d(o);
  ASSERT_TRUE(d.started());
  std::vector<std::unique_ptr<Pair>> pairs;
  std::vector<TestClient*> all;
  for (int r = 0; r < 3; ++r) {
    pairs.push_back(MakePair(d, "Phase" + std::to_string(r), 50));
    ASSERT_NE(pairs.back()->plane, 0u);
    all.push_back(pairs.back()->owner.get());
    all.push_back(pairs.back()->viewer.get());
  }
  d.Drive(
      all, [] { return false; }, 0.05);
  std::vector<uint64_t> receivedBefore, sentBefore;
  for (auto& p : pairs) {
    p->arrivals.clear();
    receivedBefore.push_back(p->viewer->client.Stats().statesReceived);
    sentBefore.push_back(p->owner->client.Stats().statesSent);
  }

  const double start = SharedNow(), stallAt = start + 0.4, stallFor = 0.35, end = start + 1.6;
  bool stalled = false;
  while (SharedNow() < end) {
    double t = SharedNow();
    for (auto& p : pairs)
      p->owner->client.UpdateState(p->plane, {static_cast<float>(t), 100, 0}, {}, {1, 0, 0});
    if (!stalled && t >= stallAt) {
      // The server misses its ticks meanwhile; the owners go on sending.
      while (SharedNow() < stallAt + stallFor) {
        for (TestClient* c : all) c->client.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      stalled = true;
    }
    d.server().Poll(0);
    for (TestClient* c : all) c->client.Service();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The owners stop; what is still under way arrives.
  d.Drive(
      all, [] { return false; }, 3 * kInterval);

  std::vector<double> phases;
  for (size_t r = 0; r < pairs.size(); ++r) {
    Pair& p = *pairs[r];
    uint64_t sent = p.owner->client.Stats().statesSent - sentBefore[r];
    EXPECT_EQ(p.viewer->client.Stats().statesReceived - receivedBefore[r], sent) << "room " << r;
    // One batch per interval: about the run's intervals less those the stall merged.
    int expected = static_cast<int>((end - start - stallFor) / kInterval);
    EXPECT_GE(static_cast<int>(p.arrivals.size()), expected - 2) << "room " << r;
    EXPECT_LE(static_cast<int>(p.arrivals.size()), expected + 3) << "room " << r;
    phases.push_back(CommonPhase(p.arrivals, stallAt + stallFor + kInterval, kInterval));
  }
  for (size_t a = 0; a < phases.size(); ++a) {
    for (size_t b = a + 1; b < phases.size(); ++b) {
      EXPECT_GE(CircularGap(phases[a], phases[b], kInterval), 0.010)
          << "rooms " << a << " and " << b << " relay at " << phases[a] << " and " << phases[b];
    }
  }
}

// After a stall every room is due at once; a tick relays no more batches than its cap, and the
// rooms held back go out in the ticks that follow, every state with them.
TEST(RelayPhases, RoomsHeldBackByTheBatchCapGoOutInTheNextTicks) {
  ServerOptions o = TestServerOptions();
  o.maxRelayBatchesPerTick = 1;  // a room of two: one batch, to its viewer
  DrivenServer d(o);
  ASSERT_TRUE(d.started());
  std::vector<std::unique_ptr<Pair>> pairs;
  std::vector<TestClient*> all, viewers;
  for (int r = 0; r < 3; ++r) {
    pairs.push_back(MakePair(d, "Held" + std::to_string(r), 20));
    ASSERT_NE(pairs.back()->plane, 0u);
    all.push_back(pairs.back()->owner.get());
    all.push_back(pairs.back()->viewer.get());
    viewers.push_back(pairs.back()->viewer.get());
  }
  d.Drive(
      all, [] { return false; }, 0.1);
  std::vector<uint64_t> receivedBefore, sentBefore;
  for (auto& p : pairs) {
    receivedBefore.push_back(p->viewer->client.Stats().statesReceived);
    sentBefore.push_back(p->owner->client.Stats().statesSent);
  }
  // The server stalls while the owners send.
  for (double until = SharedNow() + 0.3; SharedNow() < until;) {
    for (auto& p : pairs) {
      p->owner->client.UpdateState(p->plane, {static_cast<float>(SharedNow()), 100, 0}, {}, {1, 0, 0});
      p->owner->client.Service();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  auto viewersServed = [&] {
    for (int k = 0; k < 30; ++k) {
      for (TestClient* v : viewers) v->client.Service();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int served = 0;
    for (size_t r = 0; r < pairs.size(); ++r)
      served += pairs[r]->viewer->client.Stats().statesReceived > receivedBefore[r];
    return served;
  };
  d.server().Poll(0);
  EXPECT_EQ(viewersServed(), 1);
  d.server().Poll(0);
  EXPECT_EQ(viewersServed(), 2);
  d.server().Poll(0);
  EXPECT_EQ(viewersServed(), 3);
  EXPECT_TRUE(d.Drive(all, [&] {
    for (size_t r = 0; r < pairs.size(); ++r) {
      uint64_t sent = pairs[r]->owner->client.Stats().statesSent - sentBefore[r];
      if (pairs[r]->viewer->client.Stats().statesReceived - receivedBefore[r] != sent) return false;
    }
    return true;
  }));
}

}  // namespace
}  // namespace nettest

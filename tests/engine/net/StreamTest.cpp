// State streaming end to end: an owner flies a circle, another client receives it through a
// relay that loses 10 % of the datagrams and delays each by up to 50 ms, and draws it smoothly.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/net/LossyRelay.h"
#include "tests/engine/net/NetTestSupport.h"

namespace nettest {
namespace {

constexpr double kRadius = 100, kSpeed = 60, kAltitude = 50;

struct Flight {
  NetVec3 position;
  NetVec3 velocity;
};

Flight OnCircle(double t) {
  double w = kSpeed / kRadius;
  return Flight{
      {static_cast<float>(kRadius * std::cos(w * t)), static_cast<float>(kAltitude),
       static_cast<float>(kRadius * std::sin(w * t))},
      {static_cast<float>(-kSpeed * std::sin(w * t)), 0, static_cast<float>(kSpeed * std::cos(w * t))}};
}

// How far behind the owner's flight a drawn point is, in seconds, found along the circle.
double LagSeconds(const NetVec3& drawn, double ownerTime) {
  double w = kSpeed / kRadius;
  double drawnAngle = std::atan2(drawn.z, drawn.x);
  double ownerAngle = std::fmod(w * ownerTime, 2 * M_PI);
  double behind = std::remainder(ownerAngle - drawnAngle, 2 * M_PI);
  return behind / w;
}

struct Gaps : ClientListener {
  double last = -1, worst = 0;
  void OnObjectStates(const std::vector<ObjectState>&, double at) override {
    if (last >= 0) worst = std::max(worst, at - last);
    last = at;
  }
};

struct Measured {
  double worstOffPath = 0, worstLag = 0, leastLag = 1e9, longestLoopPause = 0, longestArrivalGap = 0;
  int looks = 0;
  uint64_t statesReceived = 0;
};

// Four seconds of the owner flying and the viewer drawing; the first second settles the
// viewer's estimate of the owner's clock and is not judged.
Measured Measure(TestClient& owner, TestClient& viewer, uint32_t plane, Gaps& gaps) {
  Measured m;
  uint64_t before = viewer.client.Stats().statesReceived;
  double start = owner.client.Now(), previous = start;
  gaps.worst = 0;
  while (owner.client.Now() - start < 4.0) {
    double t = owner.client.Now();
    m.longestLoopPause = std::max(m.longestLoopPause, t - previous);
    previous = t;
    Flight f = OnCircle(t);
    owner.client.UpdateState(plane, f.position, {}, f.velocity);
    owner.client.Service();
    viewer.client.Service();
    if (t - start > 1.0) {
      Pose p = *viewer.client.RemotePose(plane);
      double offPath = std::hypot(std::hypot(p.position.x, p.position.z) - kRadius, p.position.y - kAltitude);
      m.worstOffPath = std::max(m.worstOffPath, offPath);
      double lag = LagSeconds(p.position, t);
      m.worstLag = std::max(m.worstLag, lag);
      m.leastLag = std::min(m.leastLag, lag);
      ++m.looks;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  m.longestArrivalGap = gaps.worst;
  m.statesReceived = viewer.client.Stats().statesReceived - before;
  return m;
}

struct LinkCase {
  const char* name;
  double loss;
  double jitter;
  double offPathBound;  // world units; the plane itself is some 30 long
  double lagBound;      // seconds behind the owner at most
};

class StreamTest : public NetTest, public ::testing::WithParamInterface<LinkCase> {
 protected:
  // The other tests shorten the server's timeouts to see drops quickly; on a lossy link those
  // would drop the viewer itself, so this server keeps the standard ones.
  void SetUp() override {
    ServerOptions o = TestServerOptions();
    o.peerTimeoutMinMs = ServerOptions{}.peerTimeoutMinMs;
    o.peerTimeoutMaxMs = ServerOptions{}.peerTimeoutMaxMs;
    StartServer(o);
  }
};

TEST_P(StreamTest, RemotePlaneStaysOnTheOwnersPath) {
  const LinkCase& link = GetParam();
  LossyRelay relay(server.Port(), link.loss, link.jitter, 2024);
  auto owner = InRoom("Owner", "Sky", true);
  auto viewer = std::make_unique<TestClient>("Viewer");
  ConnectionSettings viaRelay = Settings();
  viaRelay.port = relay.Port();
  ASSERT_TRUE(viewer->client.ConnectUsingSettings(viaRelay));
  std::vector<TestClient*> all{owner.get(), viewer.get()};
  ASSERT_TRUE(PumpUntil(
      all, [&] { return viewer->client.State() == ClientState::Connected; }, 10));
  viewer->client.JoinRoom("Sky");
  ASSERT_TRUE(PumpUntil(
      all, [&] { return viewer->client.InRoom(); }, 10));

  owner->client.Instantiate("NetTemplates/NetPlane", OnCircle(0).position, {});
  ASSERT_TRUE(PumpUntil(
      all, [&] { return viewer->client.Objects().size() == 1; }, 10));
  uint32_t plane = viewer->client.Objects()[0].viewId;

  Gaps gaps;
  viewer->client.AddCallbackTarget(&gaps);
  // A run in which this test's own loop was held up by a busy machine shows the pause, not
  // the streaming; such a run is measured again.
  Measured m;
  for (int attempt = 0; attempt < 3; ++attempt) {
    m = Measure(*owner, *viewer, plane, gaps);
    if (m.longestLoopPause < 0.06) break;
  }
  if (m.longestLoopPause >= 0.06)
    GTEST_SKIP() << "the machine kept pausing the test for " << m.longestLoopPause << " s";
  ASSERT_GT(m.looks, 300);
  EXPECT_TRUE(viewer->client.InRoom()) << viewer->client.DisconnectReason();
  EXPECT_LT(m.worstOffPath, link.offPathBound)
      << "the drawn plane left the owner's circle; longest gap between states " << m.longestArrivalGap
      << " s";
  EXPECT_GT(m.leastLag, 0.05) << "drawn ahead of the delay: not interpolating in the past";
  EXPECT_LT(m.worstLag, link.lagBound)
      << "fell far behind or froze; longest gap between states " << m.longestArrivalGap << " s";
  if (link.loss > 0) {
    EXPECT_GT(relay.Dropped(), 10u);
  }
  EXPECT_GT(m.statesReceived, 40u);
}

INSTANTIATE_TEST_SUITE_P(Links, StreamTest,
                         ::testing::Values(LinkCase{"Clean", 0.0, 0.0, 0.25, 0.3},
                                           LinkCase{"Jitter50ms", 0.0, 0.05, 0.25, 0.35},
                                           LinkCase{"Loss10Percent", 0.10, 0.0, 0.25, 0.6},
                                           LinkCase{"Loss10PercentJitter50ms", 0.10, 0.05, 0.25, 0.6}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nettest

// Another player's plane in the room scene under a poor link: its owner flies a circle, the
// game receives the stream through a relay that loses 10 % of the datagrams and delays each
// by up to 50 ms, and the plane it draws stays on the owner's path.
#include <gtest/gtest.h>

#include <cmath>

#include "game/multiplayer/NetworkPlaneAssembler.h"
#include "tests/engine/net/LossyRelay.h"
#include "tests/game/multiplayer/RoomGameSupport.h"

namespace room_tests {
namespace {

constexpr double kRadius = 80, kSpeed = 30, kAltitude = 40;

struct Flight {
  NetVec3 position;
  NetVec3 velocity;
};

Flight OnCircle(double t) {
  const double w = kSpeed / kRadius;
  return Flight{
      {static_cast<float>(kRadius * std::cos(w * t)), static_cast<float>(kAltitude),
       static_cast<float>(kRadius * std::sin(w * t))},
      {static_cast<float>(-kSpeed * std::sin(w * t)), 0, static_cast<float>(kSpeed * std::cos(w * t))}};
}

class RoomStream : public RoomGame {
 protected:
  // On a lossy link the short test timeouts would drop the game itself: standard ones here.
  void SetUp() override {
    ServerOptions o = QuickServer(Multi().connectionSettings());
    o.peerTimeoutMinMs = ServerOptions{}.peerTimeoutMinMs;
    o.peerTimeoutMaxMs = ServerOptions{}.peerTimeoutMaxMs;
    StartServer(o);
  }
};

TEST_F(RoomStream, AnotherPlayersPlaneIsDrawnOnItsOwnersPath) {
  nettest::LossyRelay relay(server.Port(), 0.10, 0.050, 2026);
  Peer& owner = AddPeer("Owner");
  ASSERT_TRUE(owner.client.CreateRoom("Lossy"));
  ASSERT_TRUE(Until([&] { return owner.client.InRoom(); }));
  ConnectGame(relay.Port());
  ASSERT_TRUE(GameClient().JoinRoom("Lossy"));
  ASSERT_TRUE(Until([&] { return GameClient().InRoom(); }, 10));
  ASSERT_TRUE(owner.client.LoadLevel(game::scenes::kRoom));
  const uint32_t plane = PeerFlies(owner, "Wrenlet", OnCircle(owner.client.Now()).position);
  ASSERT_TRUE(Until([&] { return Objects().Find(plane) != nullptr; }, 10));
  engine::Transform& drawn =
      Objects().Find(plane)->GetComponent<game::NetworkPlaneAssembler>()->planeEngine->transform();

  // Three seconds of flight; the first second settles the game's estimate of the owner's clock.
  double worstOffPath = 0, longestPause = 0;
  int looks = 0;
  const double start = owner.client.Now();
  double previous = start;
  while (owner.client.Now() - start < 3.0) {
    const double t = owner.client.Now();
    longestPause = std::max(longestPause, t - previous);
    previous = t;
    const Flight f = OnCircle(t);
    owner.client.UpdateState(plane, f.position, {}, f.velocity);
    owner.client.Service();
    game.Frames(1);
    if (t - start > 1.0) {
      const engine::Vec3 p = drawn.position();
      worstOffPath = std::max(worstOffPath, std::hypot(std::hypot(p.x, p.z) - kRadius, p.y - kAltitude));
      ++looks;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  if (longestPause >= 0.08) GTEST_SKIP() << "the machine paused the test for " << longestPause << " s";
  ASSERT_GT(looks, 150);
  EXPECT_TRUE(GameClient().InRoom()) << GameClient().DisconnectReason();
  EXPECT_GT(relay.Dropped(), 0u) << "the link lost nothing: not the case under test";
  // The plane is some 2 units long and flies 30 units a second.
  EXPECT_LT(worstOffPath, 1.0) << "the drawn plane left its owner's circle";
}

}  // namespace
}  // namespace room_tests

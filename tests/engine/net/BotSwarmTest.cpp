// Many bot clients against one server: rooms of eight fill, start and fly.
#include <gtest/gtest.h>

#include "engine/net/testing/BotSwarm.h"
#include "tests/engine/net/NetTestSupport.h"

namespace nettest {
namespace {

TEST_F(NetTest, FortyBotsFillFiveRoomsAndFlyTogether) {
  SwarmOptions o;
  o.port = server.Port();
  o.appVersion = "test";
  o.bots = 40;
  o.roomSize = 8;
  o.threads = 2;
  o.botsPerAddress = 16;  // three loopback addresses, under the server's limit per address
  BotSwarm swarm(o);
  swarm.Start();
  ASSERT_TRUE(swarm.WaitUntilFlying(20));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  SwarmStats s = swarm.Stats();
  EXPECT_EQ(s.connected, 40);
  EXPECT_EQ(s.inRoom, 40);
  EXPECT_EQ(s.disconnected, 0);
  EXPECT_GT(s.statesSent, 40u * 10);
  // Each state goes to the seven others of its room; a few may still be on the way.
  EXPECT_GT(s.statesReceived, s.statesSent * 6);
  ServerStats st = server.Stats();
  EXPECT_EQ(st.rooms, 5u);
  EXPECT_EQ(st.players, 40u);
  EXPECT_EQ(st.droppedPeers, 0u);
  swarm.Stop();
}

}  // namespace
}  // namespace nettest

// The transport host on loopback: a peer's slot taken again by a newcomer does not answer to
// the old peer's id.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "engine/net/backend/NetHost.h"

namespace engine::net {
namespace {

using Clock = std::chrono::steady_clock;

std::unique_ptr<NetHost> MakeHost(bool listen, size_t peers) {
  HostSettings hs;
  hs.bindAddress = listen ? "127.0.0.1" : "";
  hs.maxPeers = peers;
  std::string error;
  auto host = NetHost::Create(hs, error);
  EXPECT_TRUE(host) << error;
  return host;
}

// Services the client and reads the server the way a server's tick does (Wait, then Receive
// and NextQueued) until the server reports an event of the kind; its peer id, or 0.
PeerId AwaitOnServer(NetHost& server, NetHost& client, HostEvent::Kind kind) {
  auto until = Clock::now() + std::chrono::seconds(3);
  HostEvent e;
  while (Clock::now() < until) {
    while (client.Poll(e, 0)) {
    }
    server.Wait(1);
    bool more = true;
    while (more) {
      bool got = server.Receive(e, more);
      while (got) {
        if (e.kind == kind) return e.peer;
        got = server.NextQueued(e);
      }
    }
  }
  return 0;
}

TEST(NetHost, ASlotTakenAgainDoesNotAnswerToTheOldId) {
  auto server = MakeHost(true, 1);  // one slot: the newcomer takes the leaver's
  ASSERT_TRUE(server);
  auto first = MakeHost(false, 1);
  ASSERT_TRUE(first->Connect("127.0.0.1", server->Port()));
  PeerId old = AwaitOnServer(*server, *first, HostEvent::Kind::Connected);
  ASSERT_NE(old, 0u);
  server->DisconnectNow(old);  // the slot is free at once
  EXPECT_EQ(server->PeerCount(), 0u);

  auto second = MakeHost(false, 1);
  ASSERT_TRUE(second->Connect("127.0.0.1", server->Port()));
  PeerId now = AwaitOnServer(*server, *second, HostEvent::Kind::Connected);
  ASSERT_NE(now, 0u);
  EXPECT_NE(now, old);
  EXPECT_EQ(server->PeerCount(), 1u);
  const uint8_t byte = 1;
  EXPECT_FALSE(server->Send(old, Channel::Reliable, &byte, 1));
  EXPECT_TRUE(server->Send(now, Channel::Reliable, &byte, 1));
}

}  // namespace
}  // namespace engine::net

// Hostile input: each kind is turned away, the server goes on, and the honest clients in the
// same room notice nothing.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>

#include "tests/engine/net/NetTestSupport.h"
#include "tests/engine/net/RawPeer.h"

namespace nettest {
namespace {

// Starts each test with Ann and Bob in one room and a single plane that Ann created and Bob can
// see. The tests misbehave through separate raw peers or sockets and then call
// ExpectHonestClientsUnharmed, which needs both clients in their room and a valid plane id.
class HostileTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    ann = InRoom("Ann", "Room", true);
    bob = InRoom("Bob", "Room", false);
    ann->client.Instantiate("NetTemplates/NetPlane", {}, {});
    ASSERT_TRUE(PumpUntil(Honest(), [&] { return bob->client.Objects().size() == 1; }));
    plane = ann->client.Objects()[0].viewId;
  }

  // Built afresh on each call, so it follows ann and bob when a test replaces them; a stored list
  // would keep dangling pointers.
  std::vector<TestClient*> Honest() { return {ann.get(), bob.get()}; }

  // The honest pair still works: a state streamed by Ann reaches Bob, and a newcomer joins.
  void ExpectHonestClientsUnharmed() {
    uint64_t before = bob->client.Stats().statesReceived;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Sends the state again and again until Bob's counter moves, so one lost update does not fail
    // the test; three seconds is the limit.
    while (bob->client.Stats().statesReceived <= before && std::chrono::steady_clock::now() < until) {
      ann->client.UpdateState(plane, {1, 2, 3}, {}, {});
      PumpFor(Honest(), 0.01);
    }
    EXPECT_GT(bob->client.Stats().statesReceived, before);
    EXPECT_TRUE(ann->client.InRoom());
    EXPECT_TRUE(bob->client.InRoom());
    std::vector<std::string> seen = Nicks(bob->client.CurrentRoom()->ActivePlayers());
    // Counts and does not merely search, so a duplicate entry for Ann is caught as well.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Ann"), 1);
    // Opens a room of its own, so Ann's and Bob's room keeps its players.
    auto newcomer = InRoom("Newcomer", "Other", true);
    EXPECT_TRUE(newcomer->client.InRoom());
  }

  std::unique_ptr<TestClient> ann, bob;
  uint32_t plane = 0;
};

TEST_F(HostileTest, RandomUdpDatagramsAreIgnored) {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(server.Port());
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A fixed seed, so each run sends the same bytes and a failure can be repeated.
  std::mt19937 rng(12345);
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 3000; ++i) {
    // Lengths run from 1 to 1400 bytes, which stays below the usual Ethernet packet size and never
    // gives an empty datagram.
    bytes.resize(rng() % 1400 + 1);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    // Keeps the honest connections serviced during the burst, so a timeout of theirs is not
    // mistaken for damage done by the datagrams.
    if (i % 100 == 0) PumpFor(Honest(), 0.001);
  }
  close(fd);
  ExpectHonestClientsUnharmed();
}

// Payloads that arrive through a proper connection but are no message of ours.
struct BadPayload {
  // Becomes part of the test's name, so it must be unique and made of characters that GoogleTest
  // accepts there.
  const char* name;
  // A function, so the payload is encoded when the test runs and not while the parameters are
  // being registered.
  std::function<std::vector<uint8_t>()> bytes;
};

std::vector<uint8_t> Truncated(const msg::Message& m, size_t keep) {
  std::vector<uint8_t> b = codec::Encode(m);
  // The min keeps resize from growing a short message with zero bytes, which would be padding and
  // not truncation.
  b.resize(std::min(keep, b.size()));
  return b;
}

std::vector<uint8_t> WrongIdentifier() {
  std::vector<uint8_t> b = codec::Encode(msg::JoinLobby{});
  // The identifier starts at byte 4, behind the root offset that OffsetOutOfRange damages, so the
  // rest of the message stays intact.
  b[4] = 'X';
  return b;
}

std::vector<uint8_t> RandomBytes() {
  std::mt19937 rng(7);
  std::vector<uint8_t> b(200);
  for (uint8_t& x : b) x = static_cast<uint8_t>(rng());
  return b;
}

std::vector<uint8_t> OffsetOutOfRange() {
  std::vector<uint8_t> b = codec::Encode(msg::SetNick{"Mallory"});
  // The offset is stored low byte first, so these two bytes make it at least 0xFFF0, or 65520, in
  // a message of a few dozen bytes.
  b[0] = 0xF0;  // the root table points far past the end
  b[1] = 0xFF;
  return b;
}

class BadPayloadTest : public HostileTest, public ::testing::WithParamInterface<BadPayload> {};

TEST_P(BadPayloadTest, PeerIsDroppedOthersGoOn) {
  RawPeer mallory;
  ASSERT_TRUE(mallory.Introduce(server.Port(), "Mallory"));
  ASSERT_TRUE(mallory.JoinRoom("Room"));
  // Ann must have seen Mallory enter before the payload goes out, or there would be no matching
  // departure to wait for below.
  ASSERT_TRUE(PumpUntil(Honest(), [&] { return ann->rec.entered.size() == 2; }));  // Bob, Mallory
  uint64_t dropped = server.Stats().droppedPeers;
  mallory.SendBytes(GetParam().bytes());
  EXPECT_TRUE(mallory.AwaitDisconnect());
  ASSERT_TRUE(PumpUntil(Honest(), [&] { return ann->rec.left.size() == 1; }));
  EXPECT_EQ(ann->rec.left[0].nickName, "Mallory");
  // The server thread counts the drop on its own tick; wait for it rather than race it.
  EXPECT_TRUE(PumpUntil(Honest(), [&] { return server.Stats().droppedPeers >= dropped + 1; }));
  ExpectHonestClientsUnharmed();
}

INSTANTIATE_TEST_SUITE_P(
    Payloads, BadPayloadTest,
    ::testing::Values(
        BadPayload{"Empty", [] { return std::vector<uint8_t>{}; }},
        BadPayload{"OneByte", [] { return std::vector<uint8_t>{0x42}; }},
        BadPayload{"TruncatedHalf", [] { return Truncated(msg::SetNick{"Mallory the long"}, 20); }},
        BadPayload{"TruncatedHeader",
                   [] {
                     return Truncated(msg::JoinRoom{"Room", false, {}}, 6);
                   }},
        BadPayload{"WrongIdentifier", WrongIdentifier}, BadPayload{"RandomBytes", RandomBytes},
        BadPayload{"OffsetOutOfRange", OffsetOutOfRange},
        BadPayload{"ServerOnlyMessage", [] { return codec::Encode(msg::Welcome{"x"}); }},
        BadPayload{"SecondHello",
                   [] {
                     // Well formed in itself; what is wrong is the moment, because Introduce has
                     // already said hello on this connection.
                     return codec::Encode(msg::Hello{"kestrova", "test", "M", ""});
                   }},
        BadPayload{"OversizeStateBatch",
                   [] { return codec::Encode(msg::StateBatch{std::vector<ObjectState>(40)}); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostileTest, SpeakingBeforeIntroducingGetsDropped) {
  RawPeer mallory;
  ASSERT_TRUE(mallory.Connect(server.Port()));
  // The request is valid, so the only reason for the drop is that no Hello came first.
  mallory.Send(msg::CreateRoom{"Mine", {}, {}});
  EXPECT_TRUE(mallory.AwaitDisconnect());
  ExpectHonestClientsUnharmed();
}

TEST_F(HostileTest, OversizeNamesAreRefused) {
  // Uses a peer of its own because a bad Hello is answered with Refused, whereas the bad requests
  // after a good one get OpFailed and leave the connection usable.
  RawPeer longNick;
  ASSERT_TRUE(longNick.Connect(server.Port()));
  longNick.Send(msg::Hello{"kestrova", "test", std::string(1000, 'n'), ""});
  auto refused = longNick.AwaitMessage<msg::Refused>();
  ASSERT_TRUE(refused);
  EXPECT_THAT(refused->reason, ::testing::HasSubstr("nick name"));

  RawPeer mallory;
  ASSERT_TRUE(mallory.Introduce(server.Port(), "Mallory"));
  struct Case {
    msg::Message request;
    ErrorCode code;
  };
  // Creating a room checks the name and reports InvalidName, but joining only looks the name up,
  // so an overlong one is simply not found.
  std::vector<Case> cases{
      {msg::SetNick{std::string(33, 'n')}, ErrorCode::InvalidName},
      {msg::SetNick{"bad\x01"}, ErrorCode::InvalidName},
      {msg::SetNick{"\xC3"}, ErrorCode::InvalidName},  // cut UTF-8
      {msg::CreateRoom{std::string(33, 'r'), {}, {}}, ErrorCode::InvalidName},
      {msg::JoinRoom{std::string(40, 'r'), false, {}}, ErrorCode::RoomNotFound},
  };
  for (const Case& c : cases) {
    mallory.Send(c.request);
    auto failed = mallory.AwaitMessage<msg::OpFailed>();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->code, c.code);
  }
  // Mallory has to be in a room first, so that the refusals below are about the objects themselves
  // and not about a missing room.
  ASSERT_TRUE(mallory.JoinRoom("Room"));
  // Each row spoils one thing: too much data, a path that climbs out, an absolute path, an
  // overlong name, and a position that is not a number.
  std::vector<msg::Message> objects{
      msg::Instantiate{"NetTemplates/NetPlane", {}, {}, 0, std::vector<uint8_t>(300), 0},
      msg::Instantiate{"../../etc/passwd", {}, {}, 0, {}, 0},
      msg::Instantiate{"/abs/path", {}, {}, 0, {}, 0},
      msg::Instantiate{std::string(200, 'p'), {}, {}, 0, {}, 0},
      msg::Instantiate{"NetTemplates/NetPlane", {NAN, 0, 0}, {}, 0, {}, 0},
  };
  for (const msg::Message& m : objects) {
    mallory.Send(m);
    auto failed = mallory.AwaitMessage<msg::OpFailed>();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->code, ErrorCode::InvalidRequest);
  }
  // Gives a wrongly accepted object time to reach Bob, whose count must stay at Ann's one plane.
  PumpFor(Honest(), 0.1);
  EXPECT_EQ(bob->client.Objects().size(), 1u);
  ExpectHonestClientsUnharmed();
}

TEST_F(HostileTest, OversizeDatagramIsRefusedByTheTransport) {
  RawPeer mallory;
  ASSERT_TRUE(mallory.Introduce(server.Port(), "Mallory"));
  ASSERT_TRUE(mallory.JoinRoom("Room"));
  // A valid message, but far beyond what a client may send in one datagram.
  mallory.Send(msg::Instantiate{"NetTemplates/NetPlane", {}, {}, 0, std::vector<uint8_t>(100000, 1), 0});
  // No answer is awaited, as the message may never get as far as the server's own code; that
  // nothing new reaches Bob is the evidence.
  PumpFor(Honest(), 0.3);
  EXPECT_EQ(bob->client.Objects().size(), 1u);
  ExpectHonestClientsUnharmed();
}

TEST_F(HostileTest, AFloodOfTenThousandMessagesASecondGetsThePeerDropped) {
  RawPeer flood;
  ASSERT_TRUE(flood.Introduce(server.Port(), "Flood"));
  ASSERT_TRUE(flood.JoinRoom("Room"));
  // An empty batch is a valid message, so it is the rate alone that gets the peer dropped.
  std::vector<uint8_t> empty = codec::Encode(msg::StateBatch{});
  bool dropped = false;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 10000 && !dropped; ++i) {
    flood.Host().Send(flood.Server(), Channel::Unreliable, empty);
    if (i % 10 == 9) {  // ten at a time, a thousand times in a second
      flood.Host().Flush();
      dropped = flood.AwaitDisconnect(0.001);
      // The target is measured from the start, so time spent in AwaitDisconnect does not add up.
      // Message i is due at 100 * i microseconds, which puts number 5009 at about half a second
      // and the last at about one second.
      std::this_thread::sleep_until(start + std::chrono::microseconds(100 * i));
    }
  }
  // The loop may already have consumed the disconnect, in which case waiting for another one would
  // fail.
  EXPECT_TRUE(dropped || flood.AwaitDisconnect());
  ASSERT_TRUE(PumpUntil(Honest(), [&] { return ann->rec.left.size() == 1; }));
  EXPECT_EQ(ann->rec.left[0].nickName, "Flood");
  ExpectHonestClientsUnharmed();
}

TEST_F(HostileTest, AThousandConnectsFromOneAddressAreCappedAndTimedOut) {
  ServerOptions o = TestServerOptions();
  o.maxPeersPerAddress = 16;
  o.helloTimeoutSeconds = 0.5;
  // A fresh server with the tighter limits; the honest clients come from 127.0.0.1.
  ann.reset();
  bob.reset();
  StartServer(o);
  // Bound to another loopback address, so these connects use up that address's allowance of 16 and
  // not the one the honest clients need.
  RawPeer swarm("127.0.0.9", 1000);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(swarm.Host().Connect("127.0.0.1", server.Port()));
  int connected = 0, closed = 0, mostAtOnce = 0;
  HostEvent e;
  // Two seconds at least; on a loaded machine up to eight, until the first silent one is closed.
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&] { return std::chrono::steady_clock::now() - start; };
  while (elapsed() < std::chrono::seconds(2) || (closed == 0 && elapsed() < std::chrono::seconds(8))) {
    while (swarm.Host().Poll(e, 1)) {
      connected += e.kind == HostEvent::Kind::Connected;
      // A connect that is turned away also ends in a disconnect. One that arrives while none is
      // counted as open is left out, so connected - closed never falls below zero.
      closed += e.kind == HostEvent::Kind::Disconnected && connected > closed;
      mostAtOnce = std::max(mostAtOnce, connected - closed);
    }
  }
  // Tests the peak and not the total, because each silent peer closed after half a second frees a
  // place that a later connect may take.
  EXPECT_LE(mostAtOnce, 16);
  EXPECT_GT(connected, 0);
  EXPECT_GT(closed, 0);  // the silent ones were closed for not introducing themselves
  // The swarm still exists at this point, so the honest pair has to get in beside it; the steps
  // repeat those of SetUp on the new server.
  ann = InRoom("Ann", "Room", true);
  bob = InRoom("Bob", "Room", false);
  ann->client.Instantiate("NetTemplates/NetPlane", {}, {});
  ASSERT_TRUE(PumpUntil(Honest(), [&] { return bob->client.Objects().size() == 1; }));
  plane = ann->client.Objects()[0].viewId;
  ExpectHonestClientsUnharmed();
}

}  // namespace
}  // namespace nettest

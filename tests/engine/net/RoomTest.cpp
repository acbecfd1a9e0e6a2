// Masters, leaving with a kept place, rejoining, and clients that vanish without a goodbye.
#include <gmock/gmock.h>

#include "tests/engine/net/NetTestSupport.h"

namespace nettest {
namespace {

using ::testing::ElementsAre;

// Puts two or three clients in one room, makes one of them leave, fall silent or come back, and
// checks what the others were told. The room's view is read from each client's own copy, and the
// callbacks from its recorder `rec`. PumpUntil gets the list of clients still taking part, so one
// that was abandoned or destroyed is left out of it. Waits that guard later reads are ASSERTs,
// because on a timeout the lines after them would index vectors that may be empty.
TEST_F(NetTest, MasterLeavingHandsOverToTheNextPlayer) {
  auto a = InRoom("Ann", "Room", true);
  auto b = InRoom("Bob", "Room", false);
  auto c = InRoom("Cid", "Room", false);
  std::vector<TestClient*> all{a.get(), b.get(), c.get()};
  EXPECT_TRUE(a->client.IsMasterClient());
  EXPECT_FALSE(b->client.IsMasterClient());

  a->client.LeaveRoom(false);
  ASSERT_TRUE(PumpUntil(all, [&] { return b->rec.masters.size() == 1 && c->rec.masters.size() == 1; }));
  EXPECT_EQ(b->rec.masters[0].nickName, "Bob");
  EXPECT_TRUE(b->client.IsMasterClient());
  EXPECT_FALSE(c->client.IsMasterClient());
  // Looks at the flag in Cid's own player list, so the handover is checked on a client that
  // neither gave nor got the role.
  EXPECT_TRUE(c->client.CurrentRoom()->Find(b->client.LocalPlayer()->actorNumber)->isMasterClient);
}

TEST_F(NetTest, KilledMasterTimesOutAndIsHandedOverAndItsObjectsGo) {
  RoomOptions noKeep;
  noKeep.playerTtlMs = 0;  // a dropped player's place and objects go at once
  auto a = InRoom("Ann", "Room", true, &noKeep);
  auto b = InRoom("Bob", "Room", false);
  auto c = InRoom("Cid", "Room", false);
  std::vector<TestClient*> all{a.get(), b.get(), c.get()};
  a->client.Instantiate("NetTemplates/NetPlane", {1, 2, 3}, {});
  ASSERT_TRUE(PumpUntil(all, [&] { return c->client.Objects().size() == 1; }));

  a->client.Abandon();  // no goodbye: the server notices by the silence
  // Ann is left out from here on, so the pump does not serve her and the silence lasts.
  std::vector<TestClient*> rest{b.get(), c.get()};
  ASSERT_TRUE(PumpUntil(
      rest, [&] { return b->client.IsMasterClient(); }, 10));
  // Bob being master says nothing about what Cid has handled so far, so his object list and his
  // leave record are awaited separately.
  ASSERT_TRUE(PumpUntil(rest, [&] { return c->client.Objects().empty() && c->rec.left.size() == 1; }));
  EXPECT_EQ(c->rec.left[0].nickName, "Ann");
  // With a time of 0 there is no kept place, so the leave is reported as final; a kept place would
  // give isInactive true here.
  EXPECT_FALSE(c->rec.left[0].isInactive);
  EXPECT_THAT(Nicks(c->client.CurrentRoom()->ActivePlayers()), ElementsAre("Bob", "Cid"));
  EXPECT_EQ(c->rec.destroyed.size(), 1u);
}

// A game that quits says goodbye and is gone at once, with no frame left to serve its client:
// the others hear of it then, not after the server's timeout (here too long to be what tells
// them), whether or not the room keeps its place.
TEST_F(NetTest, AClientGoneRightAfterItsGoodbyeIsGoneForTheOthersAtOnce) {
  ServerOptions patient = TestServerOptions();
  patient.peerTimeoutMinMs = 30000;
  patient.peerTimeoutMaxMs = 30000;
  // Comes before both InRoom calls, so the two clients meet the server with the 30 second timeout.
  StartServer(patient);
  // The two rounds use different room names, so the second cannot land in a room left over from
  // the first.
  for (bool keepPlace : {false, true}) {
    SCOPED_TRACE(keepPlace ? "the room keeps places" : "the room keeps no place");
    RoomOptions options;
    options.playerTtlMs = keepPlace ? 60000 : 0;
    auto a = InRoom("Ann", keepPlace ? "Kept" : "Gone", true, &options);
    auto b = InRoom("Bob", keepPlace ? "Kept" : "Gone", false);
    // Ann has to know of Bob before he goes, otherwise there might be no departure for her to
    // record.
    ASSERT_TRUE(PumpUntil({a.get(), b.get()}, [&] { return a->client.CurrentRoom()->players.size() == 2; }));
    b->client.Disconnect();
    // Nothing pumps Bob between Disconnect and his destruction, so the goodbye has to get out
    // within these two calls.
    b.reset();
    // An EXPECT, so that the round with kept places still runs when the first one fails.
    EXPECT_TRUE(PumpUntil({a.get()}, [&] { return a->rec.left.size() == 1; }))
        << "the goodbye never reached the server";
  }
}

TEST_F(NetTest, KilledClientKeepsItsPlaceAndObjectsForTheRoomsTime) {
  RoomOptions keep;
  // Long enough to see the place kept, short enough to see it expire: the 600 ms have to outlast
  // the check on the plane just after the leave.
  keep.playerTtlMs = 600;
  auto a = InRoom("Ann", "Room", true, &keep);
  auto b = InRoom("Bob", "Room", false);
  std::vector<TestClient*> all{a.get(), b.get()};
  b->client.Instantiate("NetTemplates/NetPlane", {}, {});
  ASSERT_TRUE(PumpUntil(all, [&] { return a->client.Objects().size() == 1; }));

  b->client.Abandon();
  ASSERT_TRUE(PumpUntil(
      {a.get()}, [&] { return a->rec.left.size() == 1; }, 10));
  EXPECT_TRUE(a->rec.left[0].isInactive);
  EXPECT_EQ(a->client.Objects().size(), 1u);  // kept while the place is
  ASSERT_TRUE(PumpUntil(
      {a.get()}, [&] { return a->client.Objects().empty(); }, 5));
  // The players list counts inactive places too, so it falls from two to one only when Bob's place
  // has expired.
  EXPECT_EQ(a->client.CurrentRoom()->players.size(), 1u);
  EXPECT_EQ(a->rec.left.size(), 1u);  // the expiry is not a second leave
}

TEST_F(NetTest, RejoinTakesBackTheKeptPlaceWithItsObjects) {
  auto a = InRoom("Ann", "Room", true);
  auto b = InRoom("Bob", "Room", false);
  std::vector<TestClient*> all{a.get(), b.get()};
  b->client.Instantiate("NetTemplates/NetPlane", {}, {});
  // Both sides are awaited: Ann must have the plane to be able to keep it, and Bob's own list is
  // indexed just below.
  ASSERT_TRUE(
      PumpUntil(all, [&] { return a->client.Objects().size() == 1 && b->client.Objects().size() == 1; }));
  int bobActor = b->client.LocalPlayer()->actorNumber;
  uint32_t plane = b->client.Objects()[0].viewId;

  // With true Bob gives up the room but not his place, so Ann sees him as inactive and the plane
  // stays.
  b->client.LeaveRoom(true);
  ASSERT_TRUE(PumpUntil(all, [&] { return a->rec.left.size() == 1 && !b->client.InRoom(); }));
  EXPECT_TRUE(a->rec.left[0].isInactive);
  EXPECT_THAT(Nicks(a->client.CurrentRoom()->ActivePlayers()), ElementsAre("Ann"));
  EXPECT_EQ(a->client.Objects().size(), 1u);

  b->client.RejoinRoom("Room");
  // Ann's second entry is Bob's return, his first join being the one before it.
  ASSERT_TRUE(PumpUntil(all, [&] { return b->client.InRoom() && a->rec.entered.size() == 2; }));
  // The old actor number shows that he got his own place back and not a new one.
  EXPECT_EQ(b->client.LocalPlayer()->actorNumber, bobActor);
  EXPECT_TRUE(b->client.IsMine(plane));
  EXPECT_THAT(Nicks(a->client.CurrentRoom()->ActivePlayers()), ElementsAre("Ann", "Bob"));
}

TEST_F(NetTest, RejoinWithoutAKeptPlaceFailsAndLeavingForGoodFreesIt) {
  auto a = InRoom("Ann", "Room", true);
  auto b = InRoom("Bob", "Room", false);
  std::vector<TestClient*> all{a.get(), b.get()};
  b->client.LeaveRoom(false);
  // Bob hears his leave answered before Ann hears of it: wait for both.
  ASSERT_TRUE(
      PumpUntil(all, [&] { return b->client.State() == ClientState::Connected && !a->rec.left.empty(); }));
  // One player in the full list, not just among the active ones, means that no inactive place
  // stayed behind.
  EXPECT_EQ(a->client.CurrentRoom()->players.size(), 1u);
  b->client.RejoinRoom("Room");
  ASSERT_TRUE(PumpUntil(all, [&] { return b->rec.Count("join failed") == 1; }));
  EXPECT_EQ(b->rec.failures.back(), ErrorCode::NoInactivePlace);
}

TEST_F(NetTest, AReconnectingClientRejoinsWithItsIdentity) {
  auto a = InRoom("Ann", "Room", true);
  auto b = InRoom("Bob", "Room", false);
  std::vector<TestClient*> all{a.get(), b.get()};
  int bobActor = b->client.LocalPlayer()->actorNumber;
  b->client.Disconnect();
  // Ann's record shows that the server has dealt with the goodbye, so Bob's place is already
  // inactive when he asks for it again.
  ASSERT_TRUE(PumpUntil(all, [&] { return b->rec.Count("disconnected") == 1 && a->rec.left.size() == 1; }));
  EXPECT_EQ(b->rec.disconnectReason, "Disconnected.");
  ASSERT_TRUE(b->client.ConnectUsingSettings(Settings()));
  // A true from ConnectUsingSettings is not yet a connection, so the rejoin waits for the
  // Connected state.
  ASSERT_TRUE(PumpUntil(all, [&] { return b->client.State() == ClientState::Connected; }));
  b->client.RejoinRoom("Room");
  ASSERT_TRUE(PumpUntil(all, [&] { return b->client.InRoom(); }));
  EXPECT_EQ(b->client.LocalPlayer()->actorNumber, bobActor);
}

TEST_F(NetTest, MasterGoingInactiveHandsOverAndARejoinDoesNotTakeItBack) {
  auto a = InRoom("Ann", "Room", true);
  auto b = InRoom("Bob", "Room", false);
  std::vector<TestClient*> all{a.get(), b.get()};
  a->client.LeaveRoom(true);
  // Ann must be out of the room on her own side as well before she asks to join it again.
  ASSERT_TRUE(PumpUntil(all, [&] { return b->client.IsMasterClient() && !a->client.InRoom(); }));
  a->client.JoinRoom("Room");  // a plain join takes the kept place back too
  ASSERT_TRUE(PumpUntil(all, [&] { return a->client.InRoom(); }));
  EXPECT_EQ(a->client.LocalPlayer()->actorNumber, 1);
  // Ann is back as number 1, the room's first player, and Bob still stays master: a returning
  // player's low number does not win the role back.
  EXPECT_FALSE(a->client.IsMasterClient());
  EXPECT_TRUE(b->client.IsMasterClient());
}

}  // namespace
}  // namespace nettest

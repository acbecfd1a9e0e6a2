// The lobby and the room list, connecting and nick names, against a real server on loopback.
#include <gmock/gmock.h>

#include "tests/engine/net/NetTestSupport.h"

namespace nettest {
namespace {

using ::testing::ElementsAre;

// Keeps the order of the list, so an ElementsAre on the result checks the order of the rooms as
// well as their names.
std::vector<std::string> Names(const std::vector<RoomInfo>& rooms, bool removed) {
  std::vector<std::string> out;
  for (const RoomInfo& r : rooms) {
    if (r.removedFromList == removed) out.push_back(r.name);
  }
  return out;
}

TEST_F(NetTest, ConnectGivesTheNickAndCallsBackOnceOnTheMainThread) {
  auto a = Connected("Player#0007");
  // Connected() has already pumped until the state was reached, so the callback must have come by
  // now. A second one would show here or in the exact sequence checked below.
  EXPECT_EQ(a->rec.Count("connected"), 1u);
  EXPECT_TRUE(a->client.JoinLobby());
  ASSERT_TRUE(PumpUntil({a.get()}, [&] { return a->client.InLobby(); }));
  EXPECT_THAT(a->rec.events, ElementsAre("connected", "lobby"));
  ASSERT_EQ(a->rec.roomLists.size(), 1u);  // the whole list on joining, empty here
  EXPECT_TRUE(a->rec.roomLists[0].empty());
}

TEST_F(NetTest, WrongVersionIsRefusedWithAReasonTheClientShows) {
  TestClient c("Old");
  ConnectionSettings s = Settings();
  // The test server runs with appVersion "test". The connect call still returns true, because the
  // refusal is the server's and arrives later as a disconnect.
  s.appVersion = "0.0-old";
  ASSERT_TRUE(c.client.ConnectUsingSettings(s));
  ASSERT_TRUE(PumpUntil({&c}, [&] { return c.rec.Count("disconnected") == 1; }));
  EXPECT_EQ(c.rec.Count("connected"), 0u);
  EXPECT_THAT(c.rec.disconnectReason, ::testing::HasSubstr("version test"));
  EXPECT_EQ(c.client.DisconnectReason(), c.rec.disconnectReason);
}

TEST_F(NetTest, UnreachableServerIsReportedAsSuch) {
  ClientOptions o;
  // Short timeouts let the attempt give up well inside the 10 seconds allowed for the wait below.
  o.timeoutMinMs = 200;
  o.timeoutMaxMs = 400;
  TestClient c("Lonely", o);
  // Taken while the server still runs, so that the settings name the port it was really listening
  // on.
  ConnectionSettings s = Settings();
  server.Stop();  // nobody listens on the port now
  ASSERT_TRUE(c.client.ConnectUsingSettings(s));
  ASSERT_TRUE(PumpUntil(
      {&c}, [&] { return c.rec.Count("disconnected") == 1; }, 10));
  EXPECT_EQ(c.rec.disconnectReason, "The server could not be reached.");
}

TEST_F(NetTest, RoomListShowsLiveRoomsAndFlagsTheRemovedOne) {
  auto watcher = Connected("Watcher");
  watcher->client.JoinLobby();
  ASSERT_TRUE(PumpUntil({watcher.get()}, [&] { return watcher->client.InLobby(); }));
  // InRoom pumps only the client it creates. The watcher catches up once it is pumped together
  // with the others through the list below.
  auto a = InRoom("A", "Alpha", true);
  auto b = InRoom("B", "Bravo", true);
  auto c = InRoom("C", "Charlie", true);
  std::vector<TestClient*> all{watcher.get(), a.get(), b.get(), c.get()};
  ASSERT_TRUE(PumpUntil(all, [&] { return watcher->client.RoomList().size() == 3; }));

  // Without clearing, the wait below would end at once on an update recorded while the three rooms
  // were being made.
  watcher->rec.roomLists.clear();
  b->client.LeaveRoom(false);  // Bravo empties and closes
  ASSERT_TRUE(PumpUntil(all, [&] { return !watcher->rec.roomLists.empty(); }));
  // A reference into the recorder's own vector: it is good only until the next clear or the next
  // update pumped in, so it is checked right here.
  const std::vector<RoomInfo>& update = watcher->rec.roomLists.back();
  EXPECT_THAT(Names(update, false), ElementsAre("Alpha", "Charlie"));
  EXPECT_THAT(Names(update, true), ElementsAre("Bravo"));

  // The next update no longer mentions the room at all.
  watcher->rec.roomLists.clear();
  auto d = InRoom("D", "Delta", true);
  all.push_back(d.get());
  ASSERT_TRUE(PumpUntil(all, [&] { return !watcher->rec.roomLists.empty(); }));
  EXPECT_THAT(Names(watcher->rec.roomLists.back(), false), ElementsAre("Alpha", "Charlie", "Delta"));
  EXPECT_TRUE(Names(watcher->rec.roomLists.back(), true).empty());
}

TEST_F(NetTest, RoomListCountsPlayersAndDropsFullAndHiddenRooms) {
  auto watcher = Connected("Watcher");
  watcher->client.JoinLobby();
  ASSERT_TRUE(PumpUntil({watcher.get()}, [&] { return watcher->client.InLobby(); }));
  // Pair holds two players, so its creator alone leaves it listed as 1 of 2, and the second player
  // to join fills it and takes it off the list.
  RoomOptions two;
  two.maxPlayers = 2;
  RoomOptions hidden;
  hidden.isVisible = false;
  auto a = InRoom("A", "Pair", true, &two);
  auto h = InRoom("H", "Secret", true, &hidden);
  std::vector<TestClient*> all{watcher.get(), a.get(), h.get()};
  ASSERT_TRUE(PumpUntil(all, [&] { return watcher->client.RoomList().size() == 1; }));
  EXPECT_EQ(watcher->client.RoomList()[0].name, "Pair");
  EXPECT_EQ(watcher->client.RoomList()[0].playerCount, 1);
  EXPECT_EQ(watcher->client.RoomList()[0].maxPlayers, 2);

  // The watcher is not pumped inside this call, so it learns that the room filled up in the wait
  // that follows.
  auto b = InRoom("B", "Pair", false);  // now full
  all.push_back(b.get());
  ASSERT_TRUE(PumpUntil(all, [&] { return watcher->client.RoomList().empty(); }));
  // The update that emptied the list names Pair as removed (a hidden room the watcher never
  // saw may be named with it when the server sends both changes in one update).
  EXPECT_THAT(Names(watcher->rec.roomLists.back(), true), testing::Contains("Pair"));

  // A third player is turned away from the full room; joining the hidden one by name works.
  auto c = Connected("C");
  all.push_back(c.get());
  // The refusal comes from the server through the callback, so the test waits for the recorded
  // event and does not look at the return value.
  c->client.JoinRoom("Pair");
  ASSERT_TRUE(PumpUntil(all, [&] { return c->rec.Count("join failed") == 1; }));
  EXPECT_EQ(c->rec.failures.back(), ErrorCode::RoomFull);
  // Being hidden only keeps a room off the list. The same client can try again directly after its
  // failed join.
  c->client.JoinRoom("Secret");
  ASSERT_TRUE(PumpUntil(all, [&] { return c->client.InRoom(); }));
}

TEST_F(NetTest, CreateRoomFailures) {
  auto a = InRoom("A", "Taken", true);
  auto b = Connected("B");
  std::vector<TestClient*> all{a.get(), b.get()};

  // True means only that the request went out. That the name is taken is known to the server,
  // whose answer comes through the callback.
  EXPECT_TRUE(b->client.CreateRoom("Taken"));
  ASSERT_TRUE(PumpUntil(all, [&] { return b->rec.Count("create failed") == 1; }));
  EXPECT_EQ(b->rec.failures.back(), ErrorCode::RoomExists);
  EXPECT_EQ(b->client.State(), ClientState::Connected);  // the lobby stays as it was

  // Names the client will not even send still fail through the callback.
  for (const std::string& bad : {std::string(), std::string(33, 'x'), std::string("tab\there")}) {
    // One failure is already recorded from the taken name, so each round waits for one more than
    // before: 2, then 3, then 4. Counting ahead of the call works whether the callback runs inside
    // it or in a later Service.
    size_t before = b->rec.Count("create failed");
    EXPECT_FALSE(b->client.CreateRoom(bad));
    ASSERT_TRUE(PumpUntil(all, [&] { return b->rec.Count("create failed") == before + 1; })) << bad;
    EXPECT_EQ(b->rec.failures.back(), ErrorCode::InvalidName);
  }
}

TEST_F(NetTest, ThreePlayersThenAFourthThenOneLeaves) {
  auto a = InRoom("Ann", "Room", true);
  auto b = InRoom("Bob", "Room", false);
  auto c = InRoom("Cid", "Room", false);
  std::vector<TestClient*> all{a.get(), b.get(), c.get()};
  // The order is that of joining. Cid came last and still sees the two who were there before him.
  EXPECT_THAT(Nicks(c->client.CurrentRoom()->ActivePlayers()), ElementsAre("Ann", "Bob", "Cid"));
  EXPECT_TRUE(c->client.LocalPlayer()->isLocal);
  EXPECT_EQ(c->client.LocalPlayer()->nickName, "Cid");

  auto d = InRoom("Dan", "Room", false);
  all.push_back(d.get());
  // Exactly one entry: Ann and Bob were in the room before Cid, so they are in his player list but
  // were not announced to him as entering.
  ASSERT_TRUE(PumpUntil(all, [&] { return c->rec.entered.size() == 1; }));
  EXPECT_EQ(c->rec.entered[0].nickName, "Dan");
  EXPECT_THAT(Nicks(a->client.CurrentRoom()->ActivePlayers()), ElementsAre("Ann", "Bob", "Cid", "Dan"));

  b->client.LeaveRoom(false);
  // Waits for both recorders, since the checks below read Ann's record of the leaver and Dan's
  // view of the room.
  ASSERT_TRUE(PumpUntil(all, [&] { return a->rec.left.size() == 1 && d->rec.left.size() == 1; }));
  EXPECT_EQ(a->rec.left[0].nickName, "Bob");
  EXPECT_THAT(Nicks(d->client.CurrentRoom()->ActivePlayers()), ElementsAre("Ann", "Cid", "Dan"));
  // The leaver is back outside the rooms and may use the lobby again.
  EXPECT_EQ(b->rec.Count("left"), 1u);
  // The first "connected" came from connecting, the second from coming back out of the room.
  EXPECT_EQ(b->rec.Count("connected"), 2u);
  EXPECT_TRUE(b->client.JoinLobby());
}

TEST_F(NetTest, LeavingAndJoiningAnotherRoomShowsOnlyTheNewRoomsPlayers) {
  auto a = InRoom("Ann", "One", true);
  auto b = InRoom("Bob", "One", false);
  auto c = InRoom("Cid", "Two", true);
  std::vector<TestClient*> all{a.get(), b.get(), c.get()};
  b->client.LeaveRoom(true);
  // The client has to be back outside the rooms before it asks for the next one.
  ASSERT_TRUE(PumpUntil(all, [&] { return b->client.State() == ClientState::Connected; }));
  b->client.JoinRoom("Two");
  ASSERT_TRUE(PumpUntil(all, [&] { return b->client.InRoom(); }));
  EXPECT_EQ(b->client.CurrentRoom()->name, "Two");
  // Cid made the room and so stands first. Ann would show up here if players of the room left
  // behind were kept.
  EXPECT_THAT(Nicks(b->client.CurrentRoom()->ActivePlayers()), ElementsAre("Cid", "Bob"));
}

TEST_F(NetTest, NickNameChangedAfterConnectingIsWhatOthersSee) {
  auto a = Connected("Player#0001");
  // The test client's constructor set the first nick before connecting. This change comes after
  // the connection is up and just before the room is asked for, with no wait between.
  a->client.SetNickName("Ace");
  a->client.CreateRoom("R");
  auto b = Connected("B");
  std::vector<TestClient*> all{a.get(), b.get()};
  // Connected("B") pumped only B, so the creation may still be under way. Joining before it is
  // done could ask for a room that does not exist yet.
  ASSERT_TRUE(PumpUntil(all, [&] { return a->client.InRoom(); }));
  b->client.JoinRoom("R");
  ASSERT_TRUE(PumpUntil(all, [&] { return b->client.InRoom(); }));
  // The creator is the first player in the room, so index 0 is the client that changed its nick.
  EXPECT_EQ(b->client.CurrentRoom()->players[0].nickName, "Ace");
}

}  // namespace
}  // namespace nettest

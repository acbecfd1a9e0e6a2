// Several room servers behind one lobby, on a real redis-server: the lobby of one lists the
// rooms of all, joins are redirected with tickets that hold only once and only for their room,
// room names are unique across servers, a killed server's rooms leave the list, and a server
// rides out its directory going away and coming back.
#include <gmock/gmock.h>

#include <fstream>

#include "engine/net/JoinTicket.h"
#include "engine/net/testing/BotSwarm.h"
#include "tests/engine/net/NetTestSupport.h"
#include "tests/engine/net/RawPeer.h"
#include "tests/engine/net/RedisProcess.h"

namespace nettest {
namespace {

// Shared by the servers in this process, the key file of the child server and the tests that issue
// tickets themselves. A ticket opens only under the key it was signed with, so all of them have to
// use this one.
constexpr const char* kSecret = "a ticket key for these tests only";

bool Lists(const TestClient& c, const std::string& room) {
  for (const RoomInfo& r : c.client.RoomList()) {
    if (r.name == room) return true;
  }
  return false;
}

// Remembers what the lobby's server said about the other servers' rooms.
struct DirectoryWatcher : ClientListener {
  // Keeps each report in order, so a test can require exactly one "unavailable" followed by one
  // "available" and catch repeated reports.
  std::vector<bool> statuses;
  std::string message;
  void OnRoomDirectoryStatus(bool available, const std::string& m) override {
    statuses.push_back(available);
    message = m;
  }
};

class DirectoryTest : public ::testing::Test {
 protected:
  // When the skip is taken, SetUp returns early with no redis and no servers; the test body does
  // not run, and TearDown then has an empty list to walk.
  void SetUp() override {
    std::optional<std::string> program = FindRedisServer();
    if (!program)
      GTEST_SKIP() << "redis-server is not installed (Debian package redis-server): the shared room "
                      "directory cannot be tested here";
    const char* assets = std::getenv("KESTROVA_ASSETS");
    ASSERT_NE(assets, nullptr);
    assetsDir = assets;
    identity = LoadConnectionSettings(assetsDir);
    redis = std::make_unique<RedisProcess>(*program);
    ASSERT_TRUE(redis->Start()) << "redis-server did not start";
  }

  // The servers are stopped while redis still runs, because redis is only destroyed with the
  // fixture's members, after TearDown.
  void TearDown() override {
    for (auto& s : servers) s->Stop();
  }

  ServerOptions Options() const {
    ServerOptions o = TestServerOptions();
    o.appId = identity.appId;
    o.appVersion = identity.appVersion;
    o.directory.url = redis->Url();
    o.directory.expirySeconds = 1;  // short, so a dead server is noticed within the test
    // Five of these intervals fit into the one-second expiry, so a single late refresh does not
    // make a live server look dead.
    o.directory.refreshSeconds = 0.2;
    // Caps the pause between reconnect attempts, so the test that restarts redis sees the servers
    // return within its own wait limits.
    o.directory.reconnectMaxSeconds = 0.4;
    o.ticketSecret = kSecret;
    return o;
  }

  // Each server sits behind a unique_ptr, so the returned reference stays valid when later calls
  // make the vector grow. A failed start is recorded as a test failure, but the reference is
  // returned all the same.
  ServerThread& StartServer() {
    auto& s = servers.emplace_back(std::make_unique<ServerThread>());
    std::string error;
    EXPECT_TRUE(s->Start(Options(), error)) << error;
    return *s;
  }

  // Waits (bounded) until every server of the test has joined the directory and sees the
  // others, so that no request meets a server still on its own.
  void AwaitDirectory(size_t total) {
    for (auto& server : servers) {
      EXPECT_TRUE(PumpUntil({}, [&] {
        // The total includes the server being asked, hence the + 1: with a total of 3, each server
        // must see two others. A child process counts towards the total as well, although it is
        // not in this list and is not asked itself.
        ServerStats st = server->Stats();
        return st.directoryAvailable && st.otherServers + 1 == total;
      })) << "a server did not join the directory";
    }
  }

  // A third server as a process of its own, which a test may kill.
  std::unique_ptr<ServerProcess> StartServerProcess(uint16_t& port) {
    keyFile = std::filesystem::temp_directory_path() / ("kestrova-ticket-" + std::to_string(getpid()));
    // The stream closes with this statement, so the key is on disk before the child process is
    // started with the file's path.
    std::ofstream(keyFile) << kSecret << "\n";
    auto p = std::make_unique<ServerProcess>(std::vector<std::string>{
        "--port", "0", "--bind", "127.0.0.1", "--directory", redis->Url(), "--ticket-key-file",
        keyFile.string(), "--directory-expiry", "1", "--assets-dir", assetsDir});
    // Port 0 lets the system pick a free port, so the real number has to come back from the child.
    // A result of 0 means that it never did, and callers assert on that before they connect.
    port = p->AwaitPort(10);
    EXPECT_NE(port, 0) << p->Output();
    return p;
  }

  // Only the address changes; the application id and version stay those of the shipped settings,
  // which Options gives to the servers too.
  ConnectionSettings At(uint16_t port) const {
    ConnectionSettings s = identity;
    s.host = "127.0.0.1";
    s.port = port;
    return s;
  }

  static ClientOptions Quick() {
    ClientOptions o;
    o.timeoutMinMs = 800;  // a dead server is noticed within a few seconds
    o.timeoutMaxMs = 2000;
    return o;
  }

  // Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. The
  // caller therefore gets a client even when connecting failed, and the failure is already
  // recorded under the nick name.
  std::unique_ptr<TestClient> Connected(const std::string& nick, uint16_t port) {
    auto c = std::make_unique<TestClient>(nick, Quick());
    EXPECT_TRUE(c->client.ConnectUsingSettings(At(port)));
    EXPECT_TRUE(PumpUntil({c.get()}, [&] { return c->client.State() == ClientState::Connected; })) << nick;
    return c;
  }

  std::unique_ptr<TestClient> InLobby(const std::string& nick, uint16_t port) {
    auto c = Connected(nick, port);
    c->client.JoinLobby();
    EXPECT_TRUE(PumpUntil({c.get()}, [&] { return c->client.InLobby(); })) << nick;
    return c;
  }

  std::unique_ptr<TestClient> Creator(const std::string& nick, uint16_t port, const std::string& room) {
    auto c = Connected(nick, port);
    c->client.CreateRoom(room);
    EXPECT_TRUE(PumpUntil({c.get()}, [&] { return c->client.InRoom(); })) << nick << " creating " << room;
    return c;
  }

  // With rooms of four, the count should be a multiple of four, or the last room stays open and
  // shows up in the lobby: 12 bots make three full rooms. The prefix must differ from server to
  // server, since room names are unique across the directory.
  SwarmOptions Bots(uint16_t port, const std::string& prefix, int count) const {
    SwarmOptions o;
    o.port = port;
    o.appId = identity.appId;
    o.appVersion = identity.appVersion;
    o.bots = count;
    o.roomSize = 4;
    o.roomPrefix = prefix;
    return o;
  }

  std::string assetsDir;
  ConnectionSettings identity;
  std::unique_ptr<RedisProcess> redis;
  // Declared after redis and therefore destroyed before it, so no server outlives the directory
  // process.
  std::vector<std::unique_ptr<ServerThread>> servers;
  std::filesystem::path keyFile;
};

TEST_F(DirectoryTest, OneLobbyListsTheRoomsOfAllThreeServersWhileBotsFly) {
  ServerThread& a = StartServer();
  ServerThread& b = StartServer();
  uint16_t portC = 0;
  auto c = StartServerProcess(portC);
  ASSERT_NE(portC, 0);
  AwaitDirectory(3);
  // Twelve bots on each server fill rooms of four (full rooms are not listed) and fly.
  BotSwarm botsA(Bots(a.Port(), "a", 12)), botsB(Bots(b.Port(), "b", 12)), botsC(Bots(portC, "c", 12));
  botsA.Start();
  botsB.Start();
  botsC.Start();
  // These rooms hold one player each, so they stay listed while the bots' full rooms do not.
  auto ann = Creator("Ann", a.Port(), "Alpha");
  auto bob = Creator("Bob", b.Port(), "Bravo");
  auto cid = Creator("Cid", portC, "Charlie");
  auto lisa = InLobby("Lisa", a.Port());
  std::vector<TestClient*> all{ann.get(), bob.get(), cid.get(), lisa.get()};
  EXPECT_TRUE(PumpUntil(
      all, [&] { return Lists(*lisa, "Alpha") && Lists(*lisa, "Bravo") && Lists(*lisa, "Charlie"); }, 5));
  EXPECT_TRUE(botsA.WaitUntilFlying(10) && botsB.WaitUntilFlying(10) && botsC.WaitUntilFlying(10));
  // Runs on for more than two refresh intervals, so bot rooms that filled up last have left the
  // list before it is compared exactly.
  PumpFor(all, 0.5);
  std::vector<std::string> names;
  for (const RoomInfo& r : lisa->client.RoomList()) names.push_back(r.name);
  EXPECT_THAT(names, ::testing::ElementsAre("Alpha", "Bravo", "Charlie"));  // bots' rooms are full
  EXPECT_EQ(botsA.Stats().disconnected + botsB.Stats().disconnected + botsC.Stats().disconnected, 0);
  botsA.Stop();
  botsB.Stop();
  botsC.Stop();
  // Asks the child to end in an orderly way, which must give exit code 0; the test for killed
  // servers uses SIGKILL and expects a different code.
  c->Signal(SIGTERM);
  EXPECT_EQ(c->Wait(10), 0);
}

TEST_F(DirectoryTest, JoinIsRedirectedAndAdmittedAsIfTheRoomWereHere) {
  ServerThread& a = StartServer();
  ServerThread& b = StartServer();
  AwaitDirectory(2);
  auto bob = Creator("Bob", b.Port(), "Bravo");
  auto dan = InLobby("Dan", a.Port());
  // Once Dan's lobby lists Bravo, server a is known to have read it from the directory. Joining
  // earlier could fail simply because a had not heard of the room yet.
  ASSERT_TRUE(PumpUntil({bob.get(), dan.get()}, [&] { return Lists(*dan, "Bravo"); }));
  dan->client.JoinRoom("Bravo");
  ASSERT_TRUE(
      PumpUntil({bob.get(), dan.get()}, [&] { return dan->client.InRoom() && !bob->rec.entered.empty(); }));
  EXPECT_EQ(dan->client.CurrentRoom()->name, "Bravo");
  EXPECT_THAT(Nicks(dan->client.CurrentRoom()->ActivePlayers()), ::testing::ElementsAre("Bob", "Dan"));
  EXPECT_EQ(bob->rec.entered[0].nickName, "Dan");
  // The hop is invisible: one connect, one lobby, one join, no disconnect.
  EXPECT_THAT(dan->rec.events, ::testing::ElementsAre("connected", "lobby", "joined"));
  PumpUntil(
      {}, [&] { return a.Stats().redirects >= 1; }, 1);
  // The wait above only gives the counters time to catch up and its result is ignored; this line
  // decides, and it also fails if the one join was redirected twice.
  EXPECT_EQ(a.Stats().redirects, 1u);
  // Leaving lands in the lobby of the room's server, which lists the other server's rooms too.
  auto ann = Creator("Ann", a.Port(), "Alpha");
  dan->client.LeaveRoom(false);
  ASSERT_TRUE(PumpUntil({ann.get(), bob.get(), dan.get()}, [&] { return dan->rec.Count("left") == 1; }));
  dan->client.JoinLobby();
  EXPECT_TRUE(PumpUntil({ann.get(), bob.get(), dan.get()}, [&] { return Lists(*dan, "Alpha"); }));
  // A name another server holds cannot be created here.
  auto eve = Connected("Eve", a.Port());
  eve->client.CreateRoom("Bravo");
  // Eve is connected to a while Bravo lives on b, so the refusal has to come from the shared
  // directory and not from a's own rooms.
  ASSERT_TRUE(PumpUntil({eve.get()}, [&] { return eve->rec.Count("create failed") == 1; }));
  EXPECT_EQ(eve->rec.failures.back(), ErrorCode::RoomExists);
}

TEST_F(DirectoryTest, CreateOnALoadedServerLandsOnALessLoadedOne) {
  ServerOptions busy = Options();
  // Ann's connection alone makes the load 1 / 2 = 0.5, which reaches the threshold set below. Her
  // create is therefore sent on to b, which runs with the plain options.
  busy.maxPlayers = 2;
  busy.createElsewhereAtLoad = 0.5;  // one player is half of this server
  ServerThread* a = servers.emplace_back(std::make_unique<ServerThread>()).get();
  std::string error;
  ASSERT_TRUE(a->Start(busy, error)) << error;
  ServerThread& b = StartServer();
  AwaitDirectory(2);
  auto ann = Connected("Ann", a->Port());
  ann->client.CreateRoom("Overflow");
  ASSERT_TRUE(PumpUntil({ann.get()}, [&] { return ann->client.InRoom(); }));
  // A single "connected" shows that the move to the other server is hidden from the caller, just
  // as it is for a redirected join.
  EXPECT_THAT(ann->rec.events, ::testing::ElementsAre("connected", "created", "joined"));
  EXPECT_TRUE(ann->client.IsMasterClient());
  ASSERT_TRUE(PumpUntil(
      {ann.get()}, [&] { return b.Stats().rooms == 1; }, 1));
  // Together with the one room on b, this shows that the room was moved and not created on both
  // servers.
  EXPECT_EQ(a->Stats().rooms, 0u);
}

// A raw client asks a server for another server's room and keeps the ticket it is given.
std::vector<uint8_t> TicketFor(uint16_t lobbyPort, const std::string& room, const ConnectionSettings& id) {
  // A raw peer does not follow the redirect as a TestClient would, so the ticket comes back unused
  // and the caller can spend it. If no redirect arrives, the failure is recorded and the result is
  // empty.
  RawPeer p;
  EXPECT_TRUE(p.Connect(lobbyPort));
  p.Send(msg::Hello{id.appId, id.appVersion, "Tess", ""});
  EXPECT_TRUE(p.AwaitMessage<msg::Welcome>());
  p.Send(msg::JoinRoom{room, false, {}});
  std::optional<msg::Redirect> r = p.AwaitMessage<msg::Redirect>();
  EXPECT_TRUE(r);
  return r ? r->ticket : std::vector<uint8_t>{};
}

TEST_F(DirectoryTest, ForgedExpiredReusedAndOtherRoomTicketsAreRefused) {
  ServerThread& a = StartServer();
  ServerThread& b = StartServer();
  AwaitDirectory(2);
  auto bob = Creator("Bob", b.Port(), "Bravo");
  auto bea = Creator("Bea", b.Port(), "Other");
  auto lisa = InLobby("Lisa", a.Port());
  ASSERT_TRUE(PumpUntil({bob.get(), bea.get(), lisa.get()},
                        [&] { return Lists(*lisa, "Bravo") && Lists(*lisa, "Other"); }));
  std::vector<uint8_t> valid = TicketFor(a.Port(), "Bravo", identity);
  TicketKey key = *TicketKey::FromSecret(kSecret);
  TicketCheck why;
  // Opening a real ticket with the shared secret reveals the id of the server that holds Bravo.
  // The tickets made below need this id, so that each is wrong in one chosen respect and right in
  // the others.
  std::optional<JoinTicket> opened = key.Open(valid, why);
  ASSERT_TRUE(opened);
  const std::string serverB = opened->serverId;
  // A second ticket of its own, so that its refusal is due to the changed bit and cannot be blamed
  // on the first ticket having been used.
  std::vector<uint8_t> flipped = TicketFor(a.Port(), "Bravo", identity);
  flipped[flipped.size() / 2] ^= 0x01;
  // Times are in milliseconds. The expired ticket is issued at now - 20000 with a life of 10000,
  // so it ran out ten seconds ago; the others issued from now have ten seconds left, which the
  // loop has to stay within.
  uint64_t now = WallClockMs();

  struct Case {
    const char* what;
    std::vector<uint8_t> ticket;
    bool admitted;
  };
  // The order of the first two rows matters: the first spends the ticket, and the second presents
  // the same bytes again to show that it holds only once.
  std::vector<Case> cases{
      {"the lobby's ticket", valid, true},
      {"the same ticket again", valid, false},
      {"random bytes", std::vector<uint8_t>(90, 0x5a), false},
      {"one bit changed", flipped, false},
      {"signed with another key",
       TicketKey::FromSecret("some other key, not the servers'")
           ->Issue(TicketKind::Join, "Bravo", serverB, now, 10000),
       false},
      {"expired", key.Issue(TicketKind::Join, "Bravo", serverB, now - 20000, 10000), false},
      {"for another room", key.Issue(TicketKind::Join, "Other", serverB, now, 10000), false},
      {"for another server", key.Issue(TicketKind::Join, "Bravo", "0123456789abcdef", now, 10000), false},
      {"for a create", key.Issue(TicketKind::Create, "Bravo", serverB, now, 10000), false},
  };
  for (const Case& c : cases) {
    // A new connection for each row, so no state left by an earlier attempt can influence the
    // answer.
    RawPeer p;
    ASSERT_TRUE(p.Connect(b.Port())) << c.what;
    p.Send(msg::Hello{identity.appId, identity.appVersion, "Tess", ""});
    ASSERT_TRUE(p.AwaitMessage<msg::Welcome>()) << c.what;
    p.Send(msg::JoinRoom{"Bravo", false, c.ticket});
    if (c.admitted) {
      EXPECT_TRUE(p.AwaitMessage<msg::RoomJoined>()) << c.what;
      // Leaving again puts the room back to Bob alone, which the check at the end of the test
      // relies on.
      p.Send(msg::LeaveRoom{false});
      EXPECT_TRUE(p.AwaitMessage<msg::RoomLeft>()) << c.what;
    } else {
      std::optional<msg::OpFailed> f = p.AwaitMessage<msg::OpFailed>();
      ASSERT_TRUE(f) << c.what;
      EXPECT_EQ(f->code, ErrorCode::InvalidTicket) << c.what;
    }
  }
  // The server's counters are copied out after its tick, a moment after its answers left.
  PumpUntil(
      {}, [&] { return b.Stats().refusedTickets >= cases.size() - 1; }, 1);
  // Nine rows, of which only the first is admitted, so exactly eight refusals must be counted.
  EXPECT_EQ(b.Stats().refusedTickets, cases.size() - 1);
  // The room and its player are unharmed.
  PumpFor({bob.get(), bea.get()}, 0.2);
  EXPECT_TRUE(bob->client.InRoom());
  EXPECT_THAT(Nicks(bob->client.CurrentRoom()->ActivePlayers()), ::testing::ElementsAre("Bob"));
}

TEST_F(DirectoryTest, ServersRacingToCreateOneNameLeaveExactlyOneRoom) {
  ServerThread& a = StartServer();
  ServerThread& b = StartServer();
  ServerThread& c = StartServer();
  AwaitDirectory(3);
  for (int round = 0; round < 5; ++round) {
    std::string name = "Race " + std::to_string(round);
    std::vector<std::unique_ptr<TestClient>> racers;
    // One racer on each server, so the name has to be settled between servers and not by a single
    // server's own room table.
    for (ServerThread* s : {&a, &b, &c})
      racers.push_back(Connected("Racer" + std::to_string(racers.size()), s->Port()));
    for (auto& r : racers) r->client.CreateRoom(name);  // as close together as a test can ask
    std::vector<TestClient*> all;
    for (auto& r : racers) all.push_back(r.get());
    // Waits until each racer has either entered or been refused. Stopping at the first winner
    // would miss a second one that is answered a moment later.
    auto answered = [&] {
      return std::all_of(racers.begin(), racers.end(),
                         [](const auto& r) { return r->client.InRoom() || r->rec.Count("create failed"); });
    };
    ASSERT_TRUE(PumpUntil(all, answered)) << name;
    int created = 0;
    for (auto& r : racers) {
      created += r->client.InRoom();
      if (!r->client.InRoom()) {
        EXPECT_EQ(r->rec.failures.back(), ErrorCode::RoomExists) << name;
      }
    }
    EXPECT_EQ(created, 1) << name;
    // Rooms of earlier rounds still count, so the sum grows by one each time: the round with index
    // 2 expects three rooms. A losing server that kept a half-made room would push it higher.
    EXPECT_EQ(a.Stats().rooms + b.Stats().rooms + c.Stats().rooms, static_cast<size_t>(round + 1)) << name;
  }
}

TEST_F(DirectoryTest, KilledServersRoomsLeaveTheListAndItsPlayersAreTold) {
  ServerThread& a = StartServer();
  uint16_t portC = 0;
  auto c = StartServerProcess(portC);
  ASSERT_NE(portC, 0);
  AwaitDirectory(2);
  auto cid = Creator("Cid", portC, "Charlie");
  auto lisa = InLobby("Lisa", a.Port());
  ASSERT_TRUE(PumpUntil({cid.get(), lisa.get()}, [&] { return Lists(*lisa, "Charlie"); }));
  // Remembers how many lists Lisa had received before the kill, so the scan below looks only at
  // updates that came after it.
  size_t updates = lisa->rec.roomLists.size();
  // SIGKILL leaves the process no chance to sign off from the directory, so its rooms can only go
  // when the registration expires.
  c->Signal(SIGKILL);
  // Death by a signal is reported the way a shell does it, as 128 plus the signal number: 137 for
  // SIGKILL.
  EXPECT_EQ(c->Wait(5), 128 + SIGKILL);
  // Its registration expires after a second; the next read of the directory drops its rooms.
  ASSERT_TRUE(PumpUntil(
      {cid.get(), lisa.get()}, [&] { return !Lists(*lisa, "Charlie"); }, 4));
  // It is not enough that Charlie is gone from the current list; one of the later updates must
  // also have carried it marked as removed.
  bool flagged = false;
  for (size_t i = updates; i < lisa->rec.roomLists.size(); ++i) {
    for (const RoomInfo& r : lisa->rec.roomLists[i]) flagged |= r.name == "Charlie" && r.removedFromList;
  }
  EXPECT_TRUE(flagged);
  ASSERT_TRUE(PumpUntil(
      {cid.get()}, [&] { return cid->rec.Count("disconnected") == 1; }, 4));
  EXPECT_EQ(cid->rec.disconnectReason, "The connection to the server was lost.");
  // Its room names are free again.
  auto ann = Creator("Ann", a.Port(), "Charlie");
  EXPECT_TRUE(ann->client.InRoom());
}

TEST_F(DirectoryTest, ServersRideOutTheDirectoryGoingAwayAndRejoinIt) {
  ServerThread& a = StartServer();
  ServerThread& b = StartServer();
  AwaitDirectory(2);
  auto ann = Creator("Ann", a.Port(), "Alpha");
  auto bob = Creator("Bob", b.Port(), "Bravo");
  auto lisa = InLobby("Lisa", a.Port());
  DirectoryWatcher watch;
  // Added before redis is killed, so the recorded statuses cover the whole outage from its start.
  lisa->client.AddCallbackTarget(&watch);
  std::vector<TestClient*> all{ann.get(), bob.get(), lisa.get()};
  ASSERT_TRUE(PumpUntil(all, [&] { return Lists(*lisa, "Alpha") && Lists(*lisa, "Bravo"); }));

  EXPECT_TRUE(watch.statuses.empty());  // nothing to say while the directory is up
  redis->Kill();
  ASSERT_TRUE(PumpUntil(
      all, [&] { return !watch.statuses.empty(); }, 3));
  // Exactly one report: failed reconnect attempts during the outage must not repeat it.
  EXPECT_THAT(watch.statuses, ::testing::ElementsAre(false));
  EXPECT_EQ(watch.message, "Rooms on other servers are unavailable at the moment.");
  EXPECT_TRUE(PumpUntil(all, [&] { return !Lists(*lisa, "Bravo"); }));
  EXPECT_TRUE(Lists(*lisa, "Alpha"));
  // This server's own rooms go on: a join, and a new room.
  auto amy = Connected("Amy", a.Port());
  amy->client.JoinRoom("Alpha");
  auto abe = Creator("Abe", a.Port(), "Solo");
  // Only clients in this list are pumped, and Amy's join has merely been requested so far, so she
  // would never get in without being added.
  all.insert(all.end(), {amy.get(), abe.get()});
  EXPECT_TRUE(PumpUntil(all, [&] { return amy->client.InRoom() && abe->client.InRoom(); }));
  EXPECT_TRUE(PumpUntil(all, [&] { return Lists(*lisa, "Solo"); }));

  // The servers still use the URL they were started with, so redis has to answer there again for
  // them to reconnect.
  ASSERT_TRUE(redis->Start());
  ASSERT_TRUE(PumpUntil(
      all, [&] { return watch.statuses.size() >= 2; }, 4));
  EXPECT_THAT(watch.statuses, ::testing::ElementsAre(false, true));
  EXPECT_EQ(watch.message, "Rooms on other servers are listed.");
  EXPECT_TRUE(PumpUntil(
      all, [&] { return Lists(*lisa, "Bravo"); }, 3));
  // The other server sees this one's rooms again, the one made meanwhile too.
  auto bea = InLobby("Bea", b.Port());
  all.push_back(bea.get());
  // Solo did not exist before the outage, so it can only appear here if server a registers its
  // current rooms after reconnecting.
  EXPECT_TRUE(PumpUntil(
      all, [&] { return Lists(*bea, "Alpha") && Lists(*bea, "Solo"); }, 3));
  // Losing the directory must not cost a player the connection to the server they are on.
  EXPECT_EQ(bob->rec.Count("disconnected") + ann->rec.Count("disconnected"), 0u);
}

}  // namespace
}  // namespace nettest

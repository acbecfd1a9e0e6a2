// kestrova-server as a real process: its command line, its log lines and its stop on signals.
#include <gmock/gmock.h>
#include <signal.h>

#include "tests/engine/net/NetTestSupport.h"
#include "tests/engine/net/ServerProcess.h"

namespace nettest {
namespace {

// Runs the server program as a child process and judges it by its exit status and by its log,
// which holds both standard output and standard error. The tests expect status 0 for a normal end,
// 2 for a bad command line and 1 when the options parse but the start fails. Wait returns -1 on a
// timeout, so a hung server does not pass for a finished one. Where clients take part, the server
// picks a free port through `--port 0`, and AwaitPort must read it from the log before they can
// connect.
TEST(ServerApp, HelpAndVersion) {
  ServerProcess help({"--help"});
  EXPECT_EQ(help.Wait(10), 0);
  EXPECT_THAT(help.Output(), ::testing::HasSubstr("--max-players"));
  EXPECT_THAT(help.Output(), ::testing::HasSubstr("--port"));
  ServerProcess version({"--version"});
  EXPECT_EQ(version.Wait(10), 0);
  // MatchesRegex has to match the whole output, so a single line such as "kestrova-server 1.2.3"
  // is all that may be printed.
  EXPECT_THAT(version.Output(), ::testing::MatchesRegex("kestrova-server [0-9]+\\.[0-9]+\\.[0-9]+\n"));
  ServerProcess bad({"--max-players", "0"});
  EXPECT_EQ(bad.Wait(10), 2);
  EXPECT_THAT(bad.Output(), ::testing::HasSubstr("--max-players takes"));
}

TEST(ServerApp, SharedDirectoryNeedsItsAddressAndATicketKey) {
  // The child inherits the test's environment, and a key set there would keep the case without a
  // key from failing.
  unsetenv("KESTROVA_TICKET_KEY");
  ServerProcess badUrl({"--directory", "http://127.0.0.1:6379"});
  EXPECT_EQ(badUrl.Wait(10), 2);
  EXPECT_THAT(badUrl.Output(), ::testing::HasSubstr("--directory takes redis://HOST:PORT"));
  // No directory has to answer on port 1: the expected message is about the key, not about a
  // connection.
  ServerProcess noKey({"--port", "0", "--bind", "127.0.0.1", "--directory", "redis://127.0.0.1:1"});
  EXPECT_EQ(noKey.Wait(10), 1);
  EXPECT_THAT(noKey.Output(), ::testing::HasSubstr("needs the servers' join ticket key"));
  ServerProcess missingFile({"--port", "0", "--bind", "127.0.0.1", "--directory", "redis://127.0.0.1:1",
                             "--ticket-key-file", "/nonexistent/ticket.key"});
  EXPECT_EQ(missingFile.Wait(10), 1);
  EXPECT_THAT(missingFile.Output(), ::testing::HasSubstr("cannot read the ticket key file"));
}

// The parameter is the number of the signal that stops the server.
class ServerAppSignal : public ::testing::TestWithParam<int> {};

TEST_P(ServerAppSignal, ServesLogsAndStopsCleanly) {
  ServerProcess server({"--port", "0", "--bind", "127.0.0.1", "--max-players", "2"});
  uint16_t port = server.AwaitPort(10);
  ASSERT_NE(port, 0) << server.Output();
  const char* assets = std::getenv("KESTROVA_ASSETS");
  ASSERT_NE(assets, nullptr);
  ConnectionSettings settings = LoadConnectionSettings(assets);  // the game's own identity
  settings.port = port;
  TestClient a("Ann"), b("Bob"), c("Cid");
  std::vector<TestClient*> all{&a, &b, &c};
  for (TestClient* t : all) t->client.ConnectUsingSettings(settings);
  // The clients start connecting in the order Ann, Bob, Cid, and the test counts on the server
  // taking them in that order, so that Cid is the one over the limit of 2.
  ASSERT_TRUE(PumpUntil(
      all, [&] { return a.client.IsConnected() && b.client.IsConnected() && c.rec.Count("disconnected"); },
      10));
  EXPECT_EQ(c.rec.disconnectReason, "The server is full.");  // --max-players 2
  a.client.CreateRoom("Hangar");
  // The room has to exist before Bob may join it by name.
  ASSERT_TRUE(PumpUntil(all, [&] { return a.client.InRoom(); }));
  b.client.JoinRoom("Hangar");
  ASSERT_TRUE(PumpUntil(all, [&] { return b.client.InRoom(); }));
  b.client.Abandon();  // dropped without a goodbye, noticed after the server's timeout

  // Sent right after Bob fell silent, so the server has to stop within the wait although one
  // player no longer answers.
  server.Signal(GetParam());
  // A server that did not handle the signal would give 128 plus its number: 130 for SIGINT, 143
  // for SIGTERM.
  EXPECT_EQ(server.Wait(10), 0);
  // Ann was not pumped while Wait blocked, so she learns of the stop only now.
  ASSERT_TRUE(PumpUntil({&a}, [&] { return a.rec.Count("disconnected") == 1; }));
  // Read after the process has ended, so the closing lines are in it.
  std::string out = server.Output();
  EXPECT_THAT(out, ::testing::HasSubstr("Player 'Ann' connected from 127.0.0.1"));
  EXPECT_THAT(out, ::testing::HasSubstr("Room 'Hangar' created by 'Ann'"));
  EXPECT_THAT(out, ::testing::HasSubstr("Player 'Bob' joined room 'Hangar' (2 players)"));
  EXPECT_THAT(out, ::testing::HasSubstr("Refused 127.0.0.1"));
  EXPECT_THAT(out, ::testing::HasSubstr("Stopping on a signal"));
  EXPECT_THAT(out, ::testing::HasSubstr("Room server stopped"));
}

INSTANTIATE_TEST_SUITE_P(Signals, ServerAppSignal, ::testing::Values(SIGINT, SIGTERM));

TEST(ServerApp, KilledClientIsLoggedAsDropped) {
  ServerProcess server({"--port", "0", "--bind", "127.0.0.1"});
  uint16_t port = server.AwaitPort(10);
  ASSERT_NE(port, 0);
  ConnectionSettings settings = LoadConnectionSettings(std::getenv("KESTROVA_ASSETS"));
  settings.port = port;
  TestClient a("Ann");
  a.client.ConnectUsingSettings(settings);
  ASSERT_TRUE(PumpUntil({&a}, [&] { return a.client.IsConnected(); }));
  a.client.CreateRoom("Lonely");
  ASSERT_TRUE(PumpUntil({&a}, [&] { return a.client.InRoom(); }));
  a.client.Abandon();
  // The standalone server's timeout is the default, a few seconds up to ten.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  // No client is left to report the drop, so the log is read anew until the line shows up or the
  // time is over.
  while (server.Output().find("'Ann' (peer 1) disconnected") == std::string::npos &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_THAT(server.Output(), ::testing::HasSubstr("'Ann' (peer 1) disconnected"));
  // The room was made without options, so this also shows that places are kept by default.
  EXPECT_THAT(server.Output(), ::testing::HasSubstr("Player 'Ann' left room 'Lonely' (place kept)"));
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(10), 0);
}

}  // namespace
}  // namespace nettest

// The engine's room service connection: hosting the rooms on this machine when nobody serves
// the configured loopback port, joining whoever does, and never hosting for a --server.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/app/Multiplayer.h"
#include "tests/support/TestRuntime.h"

namespace {

namespace fs = std::filesystem;
using engine::net::ClientState;
using testing_support::TempFolder;
using testing_support::TestRuntime;
using testing_support::TestRuntimeOptions;

// A UDP port on loopback that nothing used a moment ago.
uint16_t FreeLoopbackPort() {
  // Binding to port 0 makes the system choose. The socket is closed again so that the game under
  // test can bind the port itself.
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// The engine tests' content with a network.json naming that loopback port.
struct NetworkContent {
  explicit NetworkContent(uint16_t port) {
    // The copy comes first, so that the file written next replaces the copied network.json. The
    // stream is a temporary and is closed by the end of its statement, before a game reads the
    // folder.
    fs::copy(testing_support::AssetsRoot(), folder.path(), fs::copy_options::recursive);
    std::ofstream(folder.path() / "config" / "network.json")
        << R"({"host": "127.0.0.1", "port": )" << port << R"(, "appId": "kestrova", "appVersion": "test"})";
  }
  TempFolder folder;
};

// The options name a folder that content owns, so the tests declare the content ahead of the
// runtime, which is then destroyed first.
TestRuntimeOptions Options(const NetworkContent& content) {
  TestRuntimeOptions options;
  options.assetsRoot = content.folder.path();
  return options;
}

// Runs one frame of each game in turn on the calling thread, so that neither side stalls while the
// other waits, and checks the condition after each round. Returns false after about five seconds.
bool FramesUntil(std::initializer_list<TestRuntime*> games, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end) {
    for (TestRuntime* g : games) g->Frames(1);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

TEST(MultiplayerTest, FirstGameHostsTheRoomsAndTheSecondJoinsThem) {
  const uint16_t port = FreeLoopbackPort();
  NetworkContent content(port);
  TestRuntime first(Options(content));
  TestRuntime second(Options(content));
  engine::Multiplayer& a = first.engine().multiplayer();
  engine::Multiplayer& b = second.engine().multiplayer();
  std::string error;
  // The order matters: the first game holds the port by the time its Connect returns, so the
  // second finds it served and becomes a client only. Both read the same content and so the same
  // port.
  ASSERT_TRUE(a.Connect(error)) << error;
  ASSERT_TRUE(b.Connect(error)) << error;

  EXPECT_TRUE(a.HostsRooms());
  EXPECT_EQ(a.HostedPort(), port);
  EXPECT_FALSE(b.HostsRooms());
  // A successful Connect does not mean the client is connected yet; that state is reached over the
  // following frames.
  EXPECT_TRUE(FramesUntil({&first, &second}, [&] {
    return a.client().State() == ClientState::Connected && b.client().State() == ClientState::Connected;
  }));

  // Both are on the one server: a room made by one is joined by the other.
  a.client().SetNickName("A");
  b.client().SetNickName("B");
  ASSERT_TRUE(a.client().CreateRoom("Harbour"));
  // The room must exist before the second game asks to join it by name.
  ASSERT_TRUE(FramesUntil({&first, &second}, [&] { return a.client().InRoom(); }));
  ASSERT_TRUE(b.client().JoinRoom("Harbour"));
  EXPECT_TRUE(FramesUntil({&first, &second}, [&] {
    // The player count is read on the first game's side, which shows that the creator has heard of
    // the newcomer too.
    return b.client().InRoom() && a.client().CurrentRoom()->ActivePlayers().size() == 2;
  }));
}

TEST(MultiplayerTest, AGivenServerIsNeverHostedHere) {
  const uint16_t port = FreeLoopbackPort();
  NetworkContent content(port);
  TestRuntime game(Options(content));
  engine::Multiplayer& m = game.engine().multiplayer();
  std::string error;
  // The address equals the one in network.json and nobody serves it, so without the override this
  // game would host, as in the test above. The override alone makes the difference.
  ASSERT_TRUE(m.SetServerOverride("127.0.0.1:" + std::to_string(port), error)) << error;
  // A text that cannot be used is refused with a message. The checks after Connect show that the
  // earlier override still holds.
  EXPECT_FALSE(m.SetServerOverride("no port here", error));
  EXPECT_FALSE(error.empty());

  ASSERT_TRUE(m.Connect(error)) << error;
  EXPECT_FALSE(m.HostsRooms());
  // Port 0 stands for not hosting.
  EXPECT_EQ(m.HostedPort(), 0);
}

TEST(MultiplayerTest, ConnectingTwiceKeepsTheOneConnection) {
  NetworkContent content(FreeLoopbackPort());
  TestRuntime game(Options(content));
  engine::Multiplayer& m = game.engine().multiplayer();
  std::string error;
  ASSERT_TRUE(m.Connect(error)) << error;
  ASSERT_TRUE(FramesUntil({&game}, [&] { return m.client().State() == ClientState::Connected; }));
  // No frame runs between this call and the check of the state, so the connection has to have come
  // through the second Connect untouched.
  EXPECT_TRUE(m.Connect(error));
  EXPECT_EQ(m.client().State(), ClientState::Connected);
}

}  // namespace

/*
 * Starts a fresh room server for each test and supplies clients that pair a Client with a Recorder
 * of its callbacks. Clients move forward when they are serviced, so a test hands PumpUntil the
 * clients that take part and a condition to wait for. Connected and InRoom pump only the client
 * they make; the others catch up when the test next pumps them. A wait that runs out returns
 * false, so a missing message fails the test and does not hang it.
 */
#pragma once
// A room server on loopback in the test process, bot-free test clients that record what they
// are told, and bounded waits. Everything runs on 127.0.0.1 with ephemeral ports.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/Client.h"
#include "engine/net/ServerThread.h"

namespace nettest {

using namespace engine::net;

inline ServerOptions TestServerOptions() {
  ServerOptions o;
  o.bindAddress = "127.0.0.1";
  // The system picks the port; Settings() asks the server which one it got.
  o.port = 0;
  o.appVersion = "test";
  o.peerTimeoutMinMs = 800;  // a killed client is noticed within a few seconds
  o.peerTimeoutMaxMs = 2500;
  // Room lists go out at 20 ms intervals, so lobby tests see a change long before their wait runs
  // out.
  o.roomListIntervalSeconds = 0.02;
  return o;
}

// Everything a client was told, in order.
struct Recorder : ClientListener {
  // Order is kept within each list but not between them: players, scenes, objects and room lists
  // leave no entry in events.
  std::vector<std::string> events;
  std::vector<std::vector<RoomInfo>> roomLists;
  std::vector<Player> entered, left, masters;
  std::vector<int> scenes;
  std::vector<NetObject> created;
  std::vector<uint32_t> destroyed;
  // Create, join and other operation failures all land here. Tests therefore wait for the matching
  // event or count first and then read the last entry.
  std::vector<ErrorCode> failures;
  std::string disconnectReason;

  void OnConnectedToMaster() override { events.push_back("connected"); }
  void OnDisconnected(const std::string& r) override {
    events.push_back("disconnected");
    disconnectReason = r;
  }
  void OnJoinedLobby() override { events.push_back("lobby"); }
  void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override { roomLists.push_back(rooms); }
  void OnCreatedRoom() override { events.push_back("created"); }
  void OnCreateRoomFailed(ErrorCode c, const std::string&) override {
    events.push_back("create failed");
    failures.push_back(c);
  }
  void OnJoinedRoom() override { events.push_back("joined"); }
  void OnJoinRoomFailed(ErrorCode c, const std::string&) override {
    events.push_back("join failed");
    failures.push_back(c);
  }
  void OnLeftRoom() override { events.push_back("left"); }
  void OnPlayerEnteredRoom(const Player& p) override { entered.push_back(p); }
  void OnPlayerLeftRoom(const Player& p) override { left.push_back(p); }
  void OnMasterClientSwitched(const Player& p) override { masters.push_back(p); }
  void OnOperationFailed(Operation, ErrorCode c, const std::string&) override { failures.push_back(c); }
  void OnRoomSceneLoad(int index) override { scenes.push_back(index); }
  void OnNetworkObjectCreated(const NetObject& o) override { created.push_back(o); }
  void OnNetworkObjectDestroyed(uint32_t id) override { destroyed.push_back(id); }

  // Counts exact matches in events only. Count("left") tells how often this client left a room,
  // while the left list holds the other players who did.
  size_t Count(const std::string& e) const {
    return static_cast<size_t>(std::count(events.begin(), events.end(), e));
  }
};

struct TestClient {
  explicit TestClient(const std::string& nick, ClientOptions options = {}) : client(std::move(options)) {
    client.SetNickName(nick);
    // Attached before any connecting, so the first callback is recorded too. The client is given
    // the address of rec, so a TestClient has to stay where it was built; Connected returns it by
    // unique_ptr for that reason among others.
    client.AddCallbackTarget(&rec);
  }
  Client client;
  Recorder rec;
};

// Services every client until done() holds or the time is up.
inline bool PumpUntil(const std::vector<TestClient*>& clients, const std::function<bool()>& done,
                      double seconds = 5.0) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    // Servicing comes before the check, so a condition that already holds still costs one round
    // for each client in the list.
    for (TestClient* c : clients) c->client.Service();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Services for a while regardless (to show that something does not happen).
inline void PumpFor(const std::vector<TestClient*>& clients, double seconds) {
  // The condition never holds, so the full time is spent, and the false that comes back is of no
  // interest.
  PumpUntil(
      clients, [] { return false; }, seconds);
}

class NetTest : public ::testing::Test {
 protected:
  void SetUp() override { StartServer(TestServerOptions()); }
  void TearDown() override { server.Stop(); }

  void StartServer(const ServerOptions& options) {
    // Lets a test replace the server from SetUp with one that has other options. Stop is also
    // called here before the very first start.
    server.Stop();
    std::string error;
    // A failure here is fatal, and when it happens during SetUp, gtest skips the test body.
    ASSERT_TRUE(server.Start(options, error)) << error;
  }

  ConnectionSettings Settings() const {
    // Built anew on each call because the port belongs to the server now running. The version has
    // to equal the server's "test", or the client is refused.
    return ConnectionSettings{"127.0.0.1", server.Port(), "kestrova", "test"};
  }

  std::unique_ptr<TestClient> Connected(const std::string& nick, ClientOptions options = {}) {
    auto c = std::make_unique<TestClient>(nick, std::move(options));
    // ASSERT needs a function returning void, so the checks here are EXPECT: after a failure the
    // client is still returned and the test goes on.
    EXPECT_TRUE(c->client.ConnectUsingSettings(Settings()));
    EXPECT_TRUE(PumpUntil({c.get()}, [&] { return c->client.State() == ClientState::Connected; })) << nick;
    return c;
  }

  // Connects, then creates (the first) or joins the room.
  std::unique_ptr<TestClient> InRoom(const std::string& nick, const std::string& room, bool create,
                                     const RoomOptions* options = nullptr) {
    auto c = Connected(nick);
    // The options apply to creating only; a joiner takes the room as it is.
    if (create) {
      EXPECT_TRUE(c->client.CreateRoom(room, options));
    } else {
      EXPECT_TRUE(c->client.JoinRoom(room));
    }
    EXPECT_TRUE(PumpUntil({c.get()}, [&] { return c->client.InRoom(); })) << nick;
    return c;
  }

  ServerThread server;
};

inline std::vector<std::string> Nicks(const std::vector<Player>& players) {
  std::vector<std::string> out;
  for (const Player& p : players) out.push_back(p.nickName);
  return out;
}

}  // namespace nettest

#pragma once
// A room server in the test process, the game (one engine, its own room service connection)
// and plain room clients standing in for the other players' games: each does what a game in
// the room scene does over the wire, creating its player manager and its plane.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/Multiplayer.h"
#include "engine/app/NetworkObjects.h"
#include "engine/net/Client.h"
#include "engine/net/ServerThread.h"
#include "engine/runtime/GameObject.h"
#include "engine/storage/SettingsStore.h"
#include "game/Scenes.h"
#include "game/multiplayer/PlayerManager.h"
#include "tests/support/TestRuntime.h"

namespace room_tests {

using namespace engine::net;

struct Peer {
  explicit Peer(const std::string& nick) { client.SetNickName(nick); }
  Client client;
};

class RoomGame : public ::testing::Test {
 protected:
  // Server options: short timeouts, so a client killed without a goodbye is noticed quickly.
  static ServerOptions QuickServer(const ConnectionSettings& game) {
    ServerOptions o;
    o.bindAddress = "127.0.0.1";
    o.port = 0;
    o.appId = game.appId;
    o.appVersion = game.appVersion;
    o.peerTimeoutMinMs = 800;
    o.peerTimeoutMaxMs = 2500;
    o.roomListIntervalSeconds = 0.02;
    return o;
  }

  void StartServer(ServerOptions options) {
    std::string error;
    ASSERT_TRUE(server.Start(options, error)) << error;
  }
  void SetUp() override { StartServer(QuickServer(Multi().connectionSettings())); }
  RoomGame() { game.engine().settings().SetString("SelectedPlane", "Wrenlet"); }
  void TearDown() override {
    peers.clear();
    server.Stop();
  }

  engine::Multiplayer& Multi() { return game.engine().multiplayer(); }
  Client& GameClient() { return Multi().client(); }
  engine::NetworkObjects& Objects() { return game.engine().networkObjects(); }

  ConnectionSettings Settings(uint16_t port = 0) {
    ConnectionSettings s = Multi().connectionSettings();
    s.host = "127.0.0.1";
    s.port = port != 0 ? port : server.Port();
    return s;
  }

  // Runs game frames and services the peers until done() holds or the time is up.
  bool Until(const std::function<bool()>& done, double seconds = 5.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      game.Frames(1);
      for (auto& p : peers) p->client.Service();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // The game connects to this test's server (or through a relay at relayPort).
  void ConnectGame(uint16_t relayPort = 0) {
    std::string error;
    const uint16_t port = relayPort != 0 ? relayPort : server.Port();
    ASSERT_TRUE(Multi().SetServerOverride("127.0.0.1:" + std::to_string(port), error)) << error;
    ASSERT_TRUE(Multi().Connect(error)) << error;
    GameClient().SetNickName("Pilot");
    GameClient().SetAutomaticallySyncScene(true);
    ASSERT_TRUE(Until([&] { return GameClient().State() == ClientState::Connected; }, 10));
  }

  Peer& AddPeer(const std::string& nick) {
    peers.push_back(std::make_unique<Peer>(nick));
    Peer& p = *peers.back();
    EXPECT_TRUE(p.client.ConnectUsingSettings(Settings()));
    EXPECT_TRUE(Until([&] { return p.client.State() == ClientState::Connected; }));
    return p;
  }

  void PeerJoins(Peer& p, const std::string& room) {
    ASSERT_TRUE(p.client.JoinRoom(room));
    ASSERT_TRUE(Until([&] { return p.client.InRoom(); }));
  }

  // The game creates the room and, as its master, starts the room game.
  void GameHostsAndStarts(const std::string& room) {
    ASSERT_TRUE(GameClient().CreateRoom(room));
    ASSERT_TRUE(Until([&] { return GameClient().InRoom(); }));
    ASSERT_TRUE(GameClient().LoadLevel(game::scenes::kRoom));
    ASSERT_TRUE(Until([&] { return game.rt().activeScene().buildIndex() == game::scenes::kRoom; }));
  }

  // What another player's game does in the room scene: its manager, then its plane.
  uint32_t PeerFlies(Peer& p, const std::string& planeName, const NetVec3& at, const NetQuat& facing = {}) {
    // What is made before the room's scene change reaches the server belongs to the old scene.
    EXPECT_TRUE(Until(
        [&] { return p.client.InRoom() && p.client.CurrentRoom()->sceneIndex == game::scenes::kRoom; }));
    const size_t before = Owned(p.client);
    EXPECT_TRUE(p.client.Instantiate("NetTemplates/PlayerManager", {}, {}));
    EXPECT_TRUE(p.client.Instantiate("NetTemplates/NetPlane", at, facing, 0,
                                     game::PlayerManager::PlaneData(planeName)));
    EXPECT_TRUE(Until([&] { return Owned(p.client) == before + 2; }));
    uint32_t plane = 0;
    for (const NetObject& o : p.client.Objects())
      if (o.resourcePath == "NetTemplates/NetPlane" && p.client.IsMine(o.viewId)) plane = o.viewId;
    return plane;
  }

  static size_t Owned(const Client& client) {
    size_t n = 0;
    for (const NetObject& o : client.Objects()) n += client.IsMine(o.viewId) ? 1 : 0;
    return n;
  }

  // The live copies in the game's scene of the objects built from one template.
  std::vector<engine::GameObject*> Copies(const std::string& resourcePath) {
    std::vector<engine::GameObject*> out;
    for (const NetObject& o : GameClient().Objects())
      if (o.resourcePath == resourcePath)
        if (engine::GameObject* live = Objects().Find(o.viewId)) out.push_back(live);
    return out;
  }

  engine::net::ServerThread server;
  testing_support::TestRuntime game;
  std::vector<std::unique_ptr<Peer>> peers;
};

inline engine::Vec3 ToVec3(const NetVec3& v) {
  return {v.x, v.y, v.z};
}
inline NetVec3 ToNet(const engine::Vec3& v) {
  return {v.x, v.y, v.z};
}
inline NetQuat ToNet(const engine::Quat& q) {
  return {q.x, q.y, q.z, q.w};
}

}  // namespace room_tests

#pragma once
// The shipped menu with its lobby, connected over real UDP on loopback to a room server in the
// test process, beside plain room-service clients that play the other players. Waits are
// bounded: each frame of the game services its client, the test services the others.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Multiplayer.h"
#include "game/multiplayer/Launcher.h"
#include "game/multiplayer/LobbyUI.h"
#include "game/multiplayer/PlayerListItem.h"
#include "game/multiplayer/RoomListItem.h"
#include "tests/engine/net/NetTestSupport.h"
#include "tests/game/menu/RealMenu.h"

namespace lobby_tests {

inline constexpr const char* kCard = "Canvas/Lobby/Multiplayer/Card/";

class Lobby : public menu_tests::RealMenu {
 protected:
  void SetUp() override { StartServer(""); }
  void TearDown() override {
    t.reset();  // the game says goodbye before the server stops
    peers_.clear();
    server_.Stop();
  }

  // A room server on an ephemeral loopback port; version empty: the game's own.
  void StartServer(const std::string& version) {
    engine::net::ServerOptions o = nettest::TestServerOptions();
    const auto settings = engine::net::LoadConnectionSettings(testing_support::AssetsRoot());
    o.appId = settings.appId;
    o.appVersion = version.empty() ? settings.appVersion : version;
    std::string error;
    ASSERT_TRUE(server_.Start(o, error)) << error;
    appVersion_ = settings.appVersion;
  }

  // The menu of a player who owns these planes (the first one selected), its lobby pointed at
  // the test's server.
  void OpenMenuOwning(const std::vector<std::string>& planes) {
    StartOwning(planes);
    PointAtServer();
  }
  void PointAtServer() {
    std::string error;
    ASSERT_TRUE(
        t->engine().multiplayer().SetServerOverride("127.0.0.1:" + std::to_string(server_.Port()), error))
        << error;
  }

  game::Launcher& L() const { return *game::Launcher::Instance; }
  game::LobbyUI& Panels() const { return *L().lobbyUI; }
  engine::net::Client& GameClient() const { return t->engine().multiplayer().client(); }
  static std::string Card(const std::string& path) { return kCard + path; }

  // Frames of the game and service of the other players until done() holds (at most seconds).
  bool Until(const std::function<bool()>& done, double seconds = 5.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      t->Frames(1);
      for (auto& p : peers_) p->client.Service();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  void For(double seconds) {
    Until([] { return false; }, seconds);
  }

  // Opens the lobby from the menu and confirms the nick name prompt with typed (empty: keep
  // the generated name); ends in the lobby.
  void EnterLobby(const std::string& typed = "") {
    ASSERT_TRUE(Press("Canvas/Market/MultiplayerButton"));
    ASSERT_TRUE(Until([&] { return Shown(Card("NicknamePanel")); })) << "no nick name prompt";
    L().newNickname->SetText(typed);
    ASSERT_TRUE(Press(Card("NicknamePanel/Confirm")));
    ASSERT_TRUE(Until([&] { return Shown(Card("Join")) && Shown(Card("Create")); })) << "not in the lobby";
  }

  // Another player: connected and named; with room non-empty, in that room (created or joined).
  nettest::TestClient& Peer(const std::string& nick, const std::string& room = "", bool create = false) {
    peers_.push_back(std::make_unique<nettest::TestClient>(nick));
    nettest::TestClient& p = *peers_.back();
    EXPECT_TRUE(p.client.ConnectUsingSettings({"127.0.0.1", server_.Port(), "kestrova", appVersion_}));
    EXPECT_TRUE(Until([&] { return p.client.State() == engine::net::ClientState::Connected; })) << nick;
    if (!room.empty()) {
      EXPECT_TRUE(create ? p.client.CreateRoom(room) : p.client.JoinRoom(room)) << nick;
      EXPECT_TRUE(Until([&] { return p.client.InRoom(); })) << nick << " not in " << room;
    }
    return p;
  }

  // The names on the shown rows of the two lists, in their order.
  std::vector<std::string> RoomRows() const {
    std::vector<std::string> names;
    for (const auto& child : L().roomListContent->children())
      if (child->activeSelf()) names.push_back(child->GetComponent<game::RoomListItem>()->roomName->text);
    return names;
  }
  std::vector<std::string> PlayerRows() const {
    std::vector<std::string> names;
    for (const auto& child : L().playerListContent->children())
      if (child->activeSelf()) names.push_back(child->GetComponent<game::PlayerListItem>()->nickname->text);
    return names;
  }

  // Joins a room as the player does: the room list, then the room's row.
  void JoinThroughList(const std::string& room) {
    if (!Shown(Card("AvailableRooms"))) {
      ASSERT_TRUE(Press(Card("Join/JoinButton")));
    }
    engine::GameObject* row = nullptr;
    ASSERT_TRUE(Until([&] {
      row = nullptr;
      for (const auto& child : L().roomListContent->children())
        if (child->activeSelf() && child->GetComponent<game::RoomListItem>()->roomInfo.name == room)
          row = child.get();
      return row != nullptr;
    })) << room
        << " is not listed";
    ASSERT_TRUE(row->GetComponent<engine::Button>()->Click());
    ASSERT_TRUE(Until([&] { return Shown(Card("JoinedRoom")) && Text(Card("JoinedRoom/roomName")) == room; }))
        << "not in " << room;
  }

  engine::net::ServerThread server_;
  std::string appVersion_;
  std::vector<std::unique_ptr<nettest::TestClient>> peers_;
};

}  // namespace lobby_tests

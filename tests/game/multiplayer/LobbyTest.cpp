// The lobby alone with the room server: connecting, the nick name, creating rooms, what is
// stored as the plane to fly, and the reasons a refused connection or join shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/runtime/Random.h"
#include "engine/runtime/Runtime.h"
#include "game/planes/Stats.h"
#include "tests/game/multiplayer/LobbyFixture.h"

namespace lobby_tests {
namespace {

namespace keys = game::keys;

// The status line over the prompt says what the lobby waits for: the connection, then the nick
// name, then the lobby.
TEST_F(Lobby, ConnectingPromptsForANickNameThenJoinsTheLobby) {
  OpenMenuOwning({"Wrenlet"});
  ASSERT_TRUE(Press("Canvas/Market/MultiplayerButton"));
  EXPECT_TRUE(Shown(Card("Connection")));
  EXPECT_EQ(Text(Card("Connection/Status")), game::Launcher::kConnecting);
  ASSERT_TRUE(Until([&] { return Shown(Card("NicknamePanel")); }));
  EXPECT_EQ(Text(Card("Connection/Status")), game::Launcher::kConnected) << "connected, yet still connecting";
  EXPECT_TRUE(t->log().Contains(engine::LogLevel::Info, "Connected to Master Server"));
  EXPECT_TRUE(GameClient().AutomaticallySyncScene());
  EXPECT_FALSE(Shown(Card("Join")));
  ASSERT_TRUE(Press(Card("NicknamePanel/Confirm")));
  EXPECT_EQ(Text(Card("Connection/Status")), game::Launcher::kJoiningLobby);
  ASSERT_TRUE(Until([&] { return Shown(Card("Join")); }));
  EXPECT_TRUE(Shown(Card("Create")));
  EXPECT_FALSE(Shown(Card("Connection")));
  EXPECT_FALSE(Shown(Card("NicknamePanel")));
  EXPECT_TRUE(L().isNicknameSet);
  EXPECT_TRUE(t->log().Contains(engine::LogLevel::Info, "Connected to lobby"));
}

TEST_F(Lobby, GeneratedNickNamesArePlayerAndFourDigitsFromTheSharedGenerator) {
  const std::pair<int, const char*> formats[] = {
      {0, "Player#0000"}, {7, "Player#0007"}, {42, "Player#0042"}, {999, "Player#0999"}};
  for (const auto& [n, name] : formats) EXPECT_EQ(game::Launcher::NicknameFor(n), name);

  OpenMenuOwning({"Wrenlet"});
  for (uint32_t seed : {1u, 2u, 3u, 77u, 1234u, 99999u}) {
    engine::Random same;
    same.Seed(seed);
    engine::random().Seed(seed);
    L().PromptNickname();
    const std::string& shown = L().defaultNickname->text;
    // "Player#0" and three digits: 0000 to 0999.
    EXPECT_TRUE(shown.size() == 11 && shown.rfind("Player#0", 0) == 0 &&
                std::all_of(shown.begin() + 8, shown.end(), [](char c) { return c >= '0' && c <= '9'; }))
        << shown;
    EXPECT_EQ(shown, game::Launcher::NicknameFor(same.Range(0, 1000))) << "seed " << seed;
  }
}

TEST_F(Lobby, AnEmptyTypedNickKeepsTheGeneratedOneAndATypedOneReplacesIt) {
  for (const std::string typed : {"", "Skyhawk"}) {
    OpenMenuOwning({"Wrenlet"});
    ASSERT_TRUE(Press("Canvas/Market/MultiplayerButton"));
    ASSERT_TRUE(Until([&] { return Shown(Card("NicknamePanel")); }));
    const std::string generated = L().defaultNickname->text;
    L().newNickname->SetText(typed);
    ASSERT_TRUE(Press(Card("NicknamePanel/Confirm")));
    ASSERT_TRUE(Until([&] { return Shown(Card("Join")); }));
    const std::string expected = typed.empty() ? generated : typed;
    EXPECT_EQ(L().defaultNickname->text, expected);
    EXPECT_EQ(GameClient().NickName(), expected);
  }
}

// A typed nick name is kept with the profile: after a restart the prompt offers it in the field
// (the generated one still shown above it), so confirming keeps it. Confirmed with the field
// emptied, the generated name is taken, and the typed one is still offered the next time.
TEST_F(Lobby, ATypedNickIsOfferedAgainAfterARestart) {
  const auto prompt = [&] {
    OpenMenuOwning({"Wrenlet"});
    EXPECT_TRUE(Press("Canvas/Market/MultiplayerButton"));
    EXPECT_TRUE(Until([&] { return Shown(Card("NicknamePanel")); }));
  };
  const auto confirm = [&] {
    EXPECT_TRUE(Press(Card("NicknamePanel/Confirm")));
    EXPECT_TRUE(Until([&] { return Shown(Card("Join")); }));
  };
  prompt();
  EXPECT_EQ(L().newNickname->text, "");  // nothing typed yet
  L().newNickname->SetText("Skyhawk");
  confirm();

  prompt();
  EXPECT_EQ(L().newNickname->text, "Skyhawk");
  EXPECT_EQ(L().defaultNickname->text.rfind("Player#", 0), 0u);
  confirm();
  EXPECT_EQ(GameClient().NickName(), "Skyhawk");

  prompt();
  const std::string generated = L().defaultNickname->text;
  L().newNickname->SetText("");
  confirm();
  EXPECT_EQ(GameClient().NickName(), generated);

  prompt();
  EXPECT_EQ(L().newNickname->text, "Skyhawk");
}

TEST_F(Lobby, AReconnectKeepsTheConfirmedNickAndSkipsThePrompt) {
  OpenMenuOwning({"Wrenlet"});
  EnterLobby("Skyhawk");
  GameClient().Disconnect();
  ASSERT_TRUE(Until([&] { return GameClient().State() == engine::net::ClientState::Disconnected; }));
  L().Connect();
  ASSERT_TRUE(Until([&] { return GameClient().InLobby(); }));
  EXPECT_FALSE(Shown(Card("NicknamePanel")));
  EXPECT_EQ(GameClient().NickName(), "Skyhawk");
  EXPECT_EQ(Text(Card("Connection/Status")), game::Launcher::kJoiningLobby)
      << "no prompt, so no nick name to pick";
}

TEST_F(Lobby, AnEmptyRoomNameIsIgnored) {
  OpenMenuOwning({"Wrenlet"});
  EnterLobby();
  auto& watcher = Peer("Watcher");
  ASSERT_TRUE(watcher.client.JoinLobby());
  ASSERT_TRUE(Press(Card("Create/CreateButton")));
  For(0.3);
  EXPECT_FALSE(GameClient().InRoom());
  EXPECT_EQ(GameClient().State(), engine::net::ClientState::Connected);
  EXPECT_TRUE(watcher.client.RoomList().empty());
  EXPECT_EQ(L().errorMessage->text, "");
  EXPECT_TRUE(Shown(Card("Create")));
}

TEST_F(Lobby, ATakenRoomNameShowsTheCreateErrorAndLeavesTheLobbyAsItWas) {
  OpenMenuOwning({"Wrenlet"});
  Peer("Owner", "Alpha", true);
  EnterLobby();
  L().roomNameInputField->SetText("Alpha");
  ASSERT_TRUE(Press(Card("Create/CreateButton")));
  ASSERT_TRUE(Until([&] { return !L().errorMessage->text.empty(); }));
  EXPECT_EQ(L().errorMessage->text, "Error, Could not create room!");
  EXPECT_TRUE(Shown(Card("Join")));
  EXPECT_TRUE(Shown(Card("Create")));
  EXPECT_FALSE(Shown(Card("JoinedRoom")));
  EXPECT_FALSE(GameClient().InRoom());
}

TEST_F(Lobby, CreatingARoomShowsItWithThisPlayerAndTheStartButton) {
  OpenMenuOwning({"Wrenlet"});
  EnterLobby("Skyhawk");
  L().roomNameInputField->SetText("Hangar 9");
  ASSERT_TRUE(Press(Card("Create/CreateButton")));
  ASSERT_TRUE(Until([&] { return Shown(Card("JoinedRoom")); }));
  EXPECT_EQ(Text(Card("JoinedRoom/roomName")), "Hangar 9");
  EXPECT_EQ(PlayerRows(), std::vector<std::string>{"Skyhawk"});
  EXPECT_TRUE(Shown(Card("JoinedRoom/StartGameButton")));
  EXPECT_FALSE(Shown(Card("Join")));
  EXPECT_FALSE(Shown(Card("Create")));
  EXPECT_FALSE(Shown(Card("BackButton")));
  EXPECT_TRUE(t->log().Contains(engine::LogLevel::Info, "joined to Hangar 9"));
}

TEST_F(Lobby, StartingStoresThePlaneShownThenAndLoadsTheRoomSceneForTheRoom) {
  OpenMenuOwning({"Wrenlet", "HillHopper"});
  EnterLobby();
  EXPECT_EQ(store().GetString(keys::SelectedPlane), "Wrenlet");  // stored on connecting
  L().roomNameInputField->SetText("Hangar 9");
  ASSERT_TRUE(Press(Card("Create/CreateButton")));
  ASSERT_TRUE(Until([&] { return Shown(Card("JoinedRoom")); }));
  auto& guest = Peer("Guest", "Hangar 9");
  Ui().OnHangarSelect();  // the hangar now shows another plane than at connecting
  Viewer().OnNextNavButton();
  t->Frames(1);
  const std::string shown = Ui().planeParameters->Name;
  ASSERT_NE(shown, "Wrenlet");
  ASSERT_TRUE(Press(Card("JoinedRoom/StartGameButton")));
  EXPECT_EQ(store().GetString(keys::SelectedPlane), shown);
  ASSERT_TRUE(Until([&] { return !guest.rec.scenes.empty(); }));
  EXPECT_EQ(guest.rec.scenes, std::vector<int>{game::Launcher::kRoomScene});
  ASSERT_TRUE(Until([&] { return t->rt().activeScene().buildIndex() == game::Launcher::kRoomScene; }));
}

TEST_F(Lobby, NoPlaneOnShowStoresNoPlane) {
  Start();  // a first start: the welcome, no plane on the stand
  PointAtServer();
  ASSERT_FALSE(Ui().planeParameters);
  L().Connect();
  ASSERT_TRUE(Until([&] { return Shown(Card("NicknamePanel")); }));
  EXPECT_EQ(store().GetString(keys::SelectedPlane), "");
}

TEST_F(Lobby, ARefusedConnectionShowsTheServersReason) {
  server_.Stop();
  StartServer("9.9-other");
  OpenMenuOwning({"Wrenlet"});
  L().Connect();
  ASSERT_TRUE(Until([&] { return GameClient().State() == engine::net::ClientState::Disconnected; }));
  t->Frames(1);
  EXPECT_FALSE(L().errorMessage->text.empty());
  EXPECT_EQ(L().errorMessage->text, GameClient().DisconnectReason());
  EXPECT_NE(L().errorMessage->text.find("9.9-other"), std::string::npos) << L().errorMessage->text;
  EXPECT_TRUE(Shown(Card("Connection")));  // the lobby stays where it was
}

TEST_F(Lobby, AFailedJoinShowsTheServersReason) {
  OpenMenuOwning({"Wrenlet"});
  EnterLobby();
  engine::net::RoomInfo gone;
  gone.name = "Nowhere";
  L().JoinRoom(gone);
  ASSERT_TRUE(Until([&] { return !L().errorMessage->text.empty(); }));
  EXPECT_FALSE(GameClient().InRoom());
  EXPECT_TRUE(Shown(Card("Join")));
}

// A refused connection leaves the lobby where it was, with its reason; the status line then
// says the lobby is not connected and Try again connects, once the server lets it.
TEST_F(Lobby, ARefusedConnectionSaysItIsNotConnectedAndTryAgainConnects) {
  server_.Stop();
  StartServer("9.9-other");
  OpenMenuOwning({"Wrenlet"});
  ASSERT_TRUE(Press("Canvas/Market/MultiplayerButton"));
  EXPECT_EQ(Text(Card("Connection/Status")), game::Launcher::kConnecting);
  EXPECT_FALSE(Shown(Card("Retry")));
  ASSERT_TRUE(Until([&] { return GameClient().State() == engine::net::ClientState::Disconnected; }));
  t->Frames(1);
  EXPECT_TRUE(Shown(Card("Connection")));
  EXPECT_EQ(Text(Card("Connection/Status")), game::Launcher::kNotConnected);
  ASSERT_TRUE(Shown(Card("Retry")));

  server_.Stop();
  StartServer("");
  PointAtServer();
  ASSERT_TRUE(Press(Card("Retry")));
  EXPECT_FALSE(Shown(Card("Retry")));
  EXPECT_EQ(Text(Card("Connection/Status")), game::Launcher::kConnecting);
  EXPECT_TRUE(L().errorMessage->text.empty()) << "the old reason still shows";
  ASSERT_TRUE(Until([&] { return Shown(Card("NicknamePanel")); })) << "Try again did not connect";
}

// The room list says when no room is open, and which room is being joined until the answer:
// a failed join goes back to the hint, a joined room shows everyone but its master that the
// master starts the game, where the master has the start button.
TEST_F(Lobby, TheRoomListSaysWhenNoRoomIsOpenAndWhichIsBeingJoined) {
  OpenMenuOwning({"Wrenlet"});
  EnterLobby("Me");
  ASSERT_TRUE(Press(Card("Join/JoinButton")));
  For(0.1);
  EXPECT_TRUE(Shown(Card("AvailableRooms/NoRooms")));
  EXPECT_EQ(Text(Card("AvailableRooms/Hint")), game::Launcher::kPressToJoin);

  engine::net::RoomInfo gone;
  gone.name = "Nowhere";
  L().JoinRoom(gone);
  EXPECT_EQ(Text(Card("AvailableRooms/Hint")), "Joining 'Nowhere'...");
  ASSERT_TRUE(Until([&] { return !L().errorMessage->text.empty(); }));
  EXPECT_EQ(Text(Card("AvailableRooms/Hint")), game::Launcher::kPressToJoin);

  Peer("Ann", "Alpha", true);
  ASSERT_TRUE(Until([&] { return RoomRows().size() == 1; }));
  EXPECT_FALSE(Shown(Card("AvailableRooms/NoRooms")));
  engine::GameObject& row = *L().roomListContent->children().front();
  ASSERT_TRUE(row.GetComponent<engine::Button>()->Click());
  EXPECT_EQ(Text(Card("AvailableRooms/Hint")), "Joining 'Alpha'...");
  EXPECT_TRUE(L().errorMessage->text.empty()) << "the failed join's reason still shows";
  ASSERT_TRUE(Until([&] { return Shown(Card("JoinedRoom")); }));
  EXPECT_FALSE(Shown(Card("JoinedRoom/StartGameButton")));
  EXPECT_TRUE(Shown(Card("JoinedRoom/WaitForMaster")));

  ASSERT_TRUE(Press(Card("JoinedRoom/Leave")));
  ASSERT_TRUE(Until([&] { return GameClient().InLobby() && Shown(Card("Create")); }));
  L().roomNameInputField->SetText("Bravo");
  ASSERT_TRUE(Press(Card("Create/CreateButton")));
  ASSERT_TRUE(
      Until([&] { return Shown(Card("JoinedRoom")) && Text(Card("JoinedRoom/roomName")) == "Bravo"; }));
  EXPECT_TRUE(Shown(Card("JoinedRoom/StartGameButton")));
  EXPECT_FALSE(Shown(Card("JoinedRoom/WaitForMaster")));
}

}  // namespace
}  // namespace lobby_tests

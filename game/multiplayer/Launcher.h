#pragma once
// The multiplayer lobby's controller, in the menu beside the hangar. It connects to the room
// service, names the player, lists the open rooms, creates and joins rooms, lists who is in
// the joined room and, on the room's master client, starts the room game, which loads the room
// scene on every client of the room.
//
// The room service's callbacks arrive on the main thread from the engine's per-frame service
// of its client. What the lobby shows in each state:
//   connecting      Multiplayer, Connection
//   naming          NicknamePanel (once per controller; a reconnect keeps the confirmed name)
//   in lobby        Join, Create
//   browsing rooms  AvailableRooms, BackButton
//   in room         JoinedRoom with one player row each, StartGameButton for the master only
//   back in lobby   Join, Create, BackButton
// Beyond that, a refused or lost connection and a failed join show the service's reason in
// errorMessage, and CloseLobby leaves the lobby's panel (and the room, if any) for the menu.
// A player who leaves the room game (RoomExit) comes back to the menu with the lobby open.
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/net/Client.h"
#include "engine/net/ClientListener.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Widgets.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class LobbyUI;
class UIHandler;

class Launcher : public engine::Component, public engine::net::ClientListener {
 public:
  static constexpr int kRoomScene = 2;

  engine::Ref<LobbyUI> lobbyUI;
  engine::Ref<UIHandler> hangarUI;  // its planeParameters: the plane the hangar shows
  engine::Ref<engine::InputField> roomNameInputField;
  engine::Ref<engine::Text> errorMessage;
  engine::Ref<engine::Text> roomName;
  engine::Ref<engine::Text> defaultNickname;
  engine::Ref<engine::InputField> newNickname;
  engine::Ref<engine::GameObject> roomListContent;
  engine::Ref<engine::GameObject> playerListContent;
  const engine::Template* roomListItemPrefab = nullptr;    // carries a RoomListItem
  const engine::Template* playerListItemPrefab = nullptr;  // carries a PlayerListItem
  static engine::Ref<Launcher> Instance;
  engine::Ref<engine::GameObject> StartGameButton;
  bool isNicknameSet = false;
  // Around the lobby's rules, so the player always knows what is going on: the room list's
  // hint (how to join, then which room is being joined), a note while no room is open, and
  // in a room, for everyone but its master, a note that the master starts the game.
  engine::Ref<engine::Text> roomListHint;
  engine::Ref<engine::GameObject> noRoomsNote;
  engine::Ref<engine::GameObject> waitForMasterNote;
  // While the connection is down: the status line says so, and a button connects again.
  engine::Ref<engine::Text> connectionStatus;
  engine::Ref<engine::GameObject> retryButton;

  static constexpr const char* kPressToJoin = "Press a room to join it";
  static constexpr const char* kConnecting = "Connecting to the rooms...";
  static constexpr const char* kNotConnected = "Not connected";
  // Connected, and the lobby waits on the nick name prompt.
  static constexpr const char* kPickNickname = "Connected: pick a nick name";
  // "Joining 'Sky'..."
  static std::string JoiningText(const std::string& room);

  // Lobby buttons.
  void Connect();
  void SetNickname();
  void CreateRoom();
  void ShowAvailableRooms();
  void OnBack();
  void JoinRoom(const engine::net::RoomInfo& room);
  void LeaveRoom();
  void StartGame();
  // The lobby's close button: leaves the room, if any, and hides the lobby; the connection
  // stays, so opening the lobby again finds it in the lobby.
  void CloseLobby();

  void PromptNickname();
  // "Player#" and the number with at least four digits: 7 gives "Player#0007".
  static std::string NicknameFor(int number);

  // Room service callbacks.
  void OnConnectedToMaster() override;
  void OnDisconnected(const std::string& reason) override;
  void OnJoinedLobby() override;
  void OnRoomListUpdate(const std::vector<engine::net::RoomInfo>& rooms) override;
  void OnJoinedRoom() override;
  void OnJoinRoomFailed(engine::net::ErrorCode code, const std::string& message) override;
  void OnPlayerEnteredRoom(const engine::net::Player& player) override;
  void OnMasterClientSwitched(const engine::net::Player& newMaster) override;
  void OnCreateRoomFailed(engine::net::ErrorCode code, const std::string& message) override;
  void OnLeftRoom() override;

  // The next menu's lobby opens by itself, in the lobby: the room game was left for it.
  static void OpenLobbyAtNextStart();

  void Awake() override;
  // Opens the lobby when the room game was left for it.
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  static void Register(engine::TypeRegistry& types);

 private:
  engine::net::Client& Service() const;
  // "SelectedPlane" = the name of the plane the hangar shows; nothing while it shows none.
  void StoreShownPlane() const;
  void AddPlayerRow(const engine::net::Player& player);
  // The room list's hint and empty note for the rows it has now.
  void ShowRoomListState();
  // The start button for the room's master, the note to wait for the others.
  void ShowStartForMaster();
  void ShowError(const std::string& text);
  engine::net::Client* client_ = nullptr;  // the engine's, which outlives every scene
  std::string joining_;                    // the room asked to join, until the answer
};

}  // namespace game

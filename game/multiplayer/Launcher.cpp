/*
 * Drives the lobby as a chain of requests and answers: a button method asks the room service for
 * something, and the matching callback switches the views once the answer arrives. Connect leads
 * to OnConnectedToMaster, then to the nickname prompt or straight to JoinLobby, and on to
 * OnJoinedLobby. Callbacks reach this object only between OnEnable and OnDisable, while it is
 * registered with the client. The shared state is small: isNicknameSet decides whether to prompt,
 * joining_ holds the room being joined, and a file-level flag carries the wish to reopen the lobby
 * into the next menu.
 */
#include "game/multiplayer/Launcher.h"

#include <fmt/format.h>

#include <utility>

#include "engine/app/Engine.h"
#include "engine/app/Multiplayer.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/storage/SettingsStore.h"
#include "game/menu/UIHandler.h"
#include "game/multiplayer/ListRows.h"
#include "game/multiplayer/LobbyUI.h"
#include "game/multiplayer/PlayerListItem.h"
#include "game/multiplayer/RoomListItem.h"
#include "game/planes/Stats.h"
#include "game/profile/PlayerOptions.h"
#include "game/profile/StoredKeys.h"

namespace game {
namespace {

// For the views the lobby cannot do without: the reference is used unchecked, unlike in
// ShowIfThere.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  object->SetActive(shown);
}

// For the notes around the lobby's views, which a lobby may do without.
void ShowIfThere(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

size_t ShownRows(const engine::GameObject& container) {
  size_t n = 0;
  // Hidden rows and rows already destroyed but still among the children do not count, so a list
  // just cleared reads as empty.
  for (const auto& child : container.children()) n += child->activeSelf() && !child->IsDestroyed() ? 1 : 0;
  return n;
}

// Instantiates a list row and returns its Row component. `what` is used just for the error texts,
// and a row lacking the component is destroyed before the throw, so no blank row stays in the
// list.
template <class Row>
Row& MakeRow(const engine::Template* prefab, engine::GameObject& parent, const char* what) {
  if (prefab == nullptr) throw engine::NullReferenceError(std::string("Launcher has no ") + what);
  engine::GameObject& row = engine::runtime().Instantiate(*prefab, &parent.transform());
  Row* item = row.GetComponent<Row>();
  if (item == nullptr) {
    engine::Destroy(&row);
    throw engine::ContentError(prefab->file + ": the row has no " + what);
  }
  return *item;
}

// Kept outside the class because it has to outlive the Launcher that is replaced with its scene.
bool openLobbyAtStart = false;

}  // namespace

engine::Ref<Launcher> Launcher::Instance;

void Launcher::OpenLobbyAtNextStart() {
  openLobbyAtStart = true;
}

void Launcher::Awake() {
  Instance = this;
}

void Launcher::Start() {
  // Reading the flag also clears it, so the lobby reopens once and the following menu starts as
  // usual.
  if (!std::exchange(openLobbyAtStart, false)) return;
  // Still connected with the nick name given before: straight back into the lobby. A connection
  // lost meanwhile connects again as the lobby's button does.
  Connect();
  // Here the nickname prompt is skipped. In other states the lobby is entered later, by way of
  // OnConnectedToMaster.
  if (Service().State() == engine::net::ClientState::Connected) JoinLobby();
}

void Launcher::OnDestroy() {
  // A newer Launcher may have put itself into Instance already; its entry must not be wiped by the
  // old one going away.
  if (Instance.get() == this) Instance = nullptr;
}

void Launcher::OnEnable() {
  client_ = &engine::multiplayer().client();
  client_->AddCallbackTarget(this);
}

void Launcher::OnDisable() {
  // Uses the pointer kept by OnEnable, so the listener is taken off the same client it was added
  // to.
  if (client_ != nullptr) client_->RemoveCallbackTarget(this);
  client_ = nullptr;
}

engine::net::Client& Launcher::Service() const {
  return engine::multiplayer().client();
}

std::string Launcher::NicknameFor(int number) {
  return fmt::format("Player#{:04d}", number);
}

void Launcher::StoreShownPlane() const {
  if (!hangarUI || !hangarUI->planeParameters) return;
  // A hangar not yet started (the lobby reopened as the menu loads) shows no plane so far.
  const std::string& shown = hangarUI->planeParameters->Name;
  // An empty name is not stored, as it would overwrite the plane chosen earlier.
  if (!shown.empty()) engine::settings().SetString(keys::SelectedPlane, shown);
}

void Launcher::ShowError(const std::string& text) {
  errorMessage->text = text;
}

void Launcher::ShowStatus(const char* text) {
  if (engine::Text* status = connectionStatus.get()) status->text = text;
}

void Launcher::JoinLobby() {
  ShowStatus(kJoiningLobby);
  Service().JoinLobby();
}

std::string Launcher::JoiningText(const std::string& room) {
  return "Joining '" + room + "'...";
}

void Launcher::ShowRoomListState() {
  if (engine::Text* hint = roomListHint.get())
    hint->text = joining_.empty() ? kPressToJoin : JoiningText(joining_);
  // The note depends on the rows present, so this has to run after the list has been rebuilt.
  ShowIfThere(noRoomsNote, roomListContent && ShownRows(*roomListContent) == 0);
}

void Launcher::ShowStartForMaster() {
  const bool master = Service().IsMasterClient();
  SetShown(StartGameButton, master);
  ShowIfThere(waitForMasterNote, !master);
}

// ---- Lobby buttons

void Launcher::Connect() {
  std::string error;
  // Cleared before the attempt, so a reason shown by this attempt stays. In any other state the
  // present message is left alone.
  if (Service().State() == engine::net::ClientState::Disconnected) errorMessage->text.clear();
  const bool started = engine::multiplayer().Connect(error);
  if (!started) ShowError(error);
  ShowStatus(started ? kConnecting : kNotConnected);
  ShowIfThere(retryButton, !started);
  // The panel opens even when the attempt failed, since the error, the status and the retry button
  // are there to be seen.
  SetShown(lobbyUI->Multiplayer, true);
  StoreShownPlane();
}

void Launcher::SetNickname() {
  SetShown(lobbyUI->NicknamePanel, false);
  // With nothing typed, defaultNickname keeps the generated name from PromptNickname, and that
  // name is not saved as the last one used.
  if (newNickname && !newNickname->text.empty()) {
    defaultNickname->text = newNickname->text;
    engine::settings().SetString(options::LastNickname, newNickname->text);
  }
  // From now on OnConnectedToMaster goes straight to the lobby after a reconnect, without asking
  // again.
  isNicknameSet = true;
  Service().SetNickName(defaultNickname->text);
  JoinLobby();
}

void Launcher::CreateRoom() {
  const std::string& name = roomNameInputField->text;
  if (name.empty()) return;
  Service().CreateRoom(name, nullptr);
}

void Launcher::ShowAvailableRooms() {
  ShowRoomListState();
  SetShown(lobbyUI->AvailableRooms, true);
  SetShown(lobbyUI->BackButton, true);
  SetShown(lobbyUI->Join, false);
  SetShown(lobbyUI->Create, false);
}

void Launcher::OnBack() {
  SetShown(lobbyUI->Join, true);
  SetShown(lobbyUI->Create, true);
  SetShown(lobbyUI->AvailableRooms, false);
  SetShown(lobbyUI->BackButton, false);
}

void Launcher::JoinRoom(const engine::net::RoomInfo& room) {
  // If the request is not accepted, the hint and any earlier error stay as they were.
  if (!Service().JoinRoom(room.name)) return;
  // Stays set until OnJoinedRoom or OnJoinRoomFailed clears it, so a room list update in between
  // still shows which room is being joined.
  joining_ = room.name;
  errorMessage->text.clear();  // an earlier failure is old news
  ShowRoomListState();
}

void Launcher::LeaveRoom() {
  Service().LeaveRoom(true);
}

void Launcher::StartGame() {
  // Connect stored the plane too, but the hangar may show another one by now; it is stored before
  // the level load is requested.
  StoreShownPlane();
  Service().LoadLevel(kRoomScene);
}

void Launcher::CloseLobby() {
  // Leaving is asked for first; OnLeftRoom then resets the views inside the panel, so it reopens
  // on Join and Create.
  if (Service().InRoom()) LeaveRoom();
  SetShown(lobbyUI->Multiplayer, false);
}

void Launcher::PromptNickname() {
  SetShown(lobbyUI->NicknamePanel, true);
  ShowStatus(kConnected);
  // The number is padded to four digits, so a draw of 42 reads "Player#0042".
  defaultNickname->text = NicknameFor(engine::random().Range(0, 1000));
  // A name typed before is offered again in the field, so confirming keeps it; emptied, the
  // generated one above is taken.
  const std::string typedBefore = engine::settings().GetString(options::LastNickname);
  if (newNickname && newNickname->text.empty() && !typedBefore.empty()) newNickname->SetText(typedBefore);
}

// ---- Room service callbacks

void Launcher::OnConnectedToMaster() {
  if (isNicknameSet)
    JoinLobby();
  else
    PromptNickname();
  engine::log::Info("Connected to Master Server");
  Service().SetAutomaticallySyncScene(true);
}

void Launcher::OnDisconnected(const std::string& reason) {
  // A close of the lobby is not news; a refusal or a lost connection while it is open is.
  if (!lobbyUI->Multiplayer->activeSelf()) return;
  ShowError(reason);
  ShowStatus(kNotConnected);
  ShowIfThere(retryButton, true);
}

void Launcher::OnJoinedLobby() {
  SetShown(lobbyUI->Connection, false);
  SetShown(lobbyUI->Join, true);
  SetShown(lobbyUI->Create, true);
  engine::log::Info("Connected to lobby");
}

void Launcher::OnRoomListUpdate(const std::vector<engine::net::RoomInfo>& rooms) {
  // The rows are rebuilt from scratch on each update, so `rooms` is taken as the whole list and
  // not as a set of changes.
  list_rows::Clear(*roomListContent);
  for (const engine::net::RoomInfo& room : rooms) {
    // Such an entry reports a room that is gone, so it gets no row and does not keep the empty
    // note hidden.
    if (room.removedFromList) continue;
    MakeRow<RoomListItem>(roomListItemPrefab, *roomListContent, "RoomListItem").SetUp(room);
  }
  list_rows::Arrange(*roomListContent);
  ShowRoomListState();
}

void Launcher::AddPlayerRow(const engine::net::Player& player) {
  MakeRow<PlayerListItem>(playerListItemPrefab, *playerListContent, "PlayerListItem").SetUp(player);
  list_rows::Arrange(*playerListContent);
}

void Launcher::OnJoinedRoom() {
  const engine::net::RoomView* room = Service().CurrentRoom();
  if (room == nullptr) return;  // left again before the news arrived
  joining_.clear();
  ShowRoomListState();
  roomName->text = room->name;
  // Covers the players the room holds at this moment; later arrivals get their row through
  // OnPlayerEnteredRoom.
  for (const engine::net::Player& player : room->ActivePlayers()) AddPlayerRow(player);
  engine::log::Info("joined to {}", room->name);
  SetShown(lobbyUI->JoinedRoom, true);
  SetShown(lobbyUI->Join, false);
  SetShown(lobbyUI->Create, false);
  SetShown(lobbyUI->BackButton, false);
  SetShown(lobbyUI->AvailableRooms, false);
  // Run on joining and again in OnMasterClientSwitched, since the role can pass to this player
  // while in the room.
  ShowStartForMaster();
}

void Launcher::OnJoinRoomFailed(engine::net::ErrorCode, const std::string& message) {
  ShowError(message);
  // Cleared before the refresh, so the hint returns to how to join and another room can be tried.
  joining_.clear();
  ShowRoomListState();
}

void Launcher::OnPlayerEnteredRoom(const engine::net::Player& player) {
  AddPlayerRow(player);
}

void Launcher::OnMasterClientSwitched(const engine::net::Player&) {
  // Asks the service for the role instead of comparing the player passed in, so the same code
  // serves joining and switching.
  ShowStartForMaster();
}

void Launcher::OnCreateRoomFailed(engine::net::ErrorCode, const std::string&) {
  ShowError("Error, Could not create room!");
}

void Launcher::OnLeftRoom() {
  // AvailableRooms needs no change, because OnJoinedRoom hid it.
  SetShown(lobbyUI->Join, true);
  SetShown(lobbyUI->Create, true);
  SetShown(lobbyUI->BackButton, true);
  SetShown(lobbyUI->JoinedRoom, false);
}

void Launcher::Register(engine::TypeRegistry& types) {
  using L = Launcher;
  types.Component<Launcher>("Launcher")
      .Field("lobbyUI", &L::lobbyUI)
      .Field("hangarUI", &L::hangarUI)
      .Field("roomNameInputField", &L::roomNameInputField)
      .Field("errorMessage", &L::errorMessage)
      .Field("roomName", &L::roomName)
      .Field("defaultNickname", &L::defaultNickname)
      .Field("newNickname", &L::newNickname)
      .Field("roomListContent", &L::roomListContent)
      .Field("playerListContent", &L::playerListContent)
      .Field("roomListItemPrefab", &L::roomListItemPrefab)
      .Field("playerListItemPrefab", &L::playerListItemPrefab)
      .Field("StartGameButton", &L::StartGameButton)
      .Field("isNicknameSet", &L::isNicknameSet)
      .Field("roomListHint", &L::roomListHint)
      .Field("noRoomsNote", &L::noRoomsNote)
      .Field("waitForMasterNote", &L::waitForMasterNote)
      .Field("connectionStatus", &L::connectionStatus)
      .Field("retryButton", &L::retryButton)
      .Operation("Connect", &L::Connect)
      .Operation("SetNickname", &L::SetNickname)
      .Operation("CreateRoom", &L::CreateRoom)
      .Operation("ShowAvailableRooms", &L::ShowAvailableRooms)
      .Operation("OnBack", &L::OnBack)
      .Operation("LeaveRoom", &L::LeaveRoom)
      .Operation("StartGame", &L::StartGame)
      .Operation("CloseLobby", &L::CloseLobby)
      .Operation("PromptNickname", &L::PromptNickname);
}

}  // namespace game

/*
 * Takes the player from the room game back to the lobby. LeaveRoom marks the exit as wanted and
 * asks the client to leave; the menu then loads from whichever callback reports the end, or at
 * once if the client refuses.
 */
#include "game/multiplayer/RoomExit.h"

#include <utility>

#include "engine/app/Engine.h"
#include "engine/app/Multiplayer.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/TypeRegistry.h"
#include "game/Scenes.h"
#include "game/multiplayer/Launcher.h"

namespace game {

void RoomExit::OnEnable() {
  client_ = &engine::multiplayer().client();
  client_->AddCallbackTarget(this);
}

void RoomExit::OnDisable() {
  if (client_ != nullptr) client_->RemoveCallbackTarget(this);
  client_ = nullptr;
}

void RoomExit::LeaveRoom() {
  if (leaving_) return;
  leaving_ = true;
  // Not in a room any more (the connection dropped, a leave already under way): nothing to wait for.
  if (!engine::multiplayer().client().LeaveRoom(false)) BackToLobby();
}

void RoomExit::OnLeftRoom() {
  // Ignored unless the exit was asked for through LeaveRoom.
  if (leaving_) BackToLobby();
}

void RoomExit::OnDisconnected(const std::string&) {
  if (leaving_) BackToLobby();
}

void RoomExit::BackToLobby() {
  // Leaving and disconnecting may both be reported; only the first loads the menu.
  if (std::exchange(menuLoading_, true)) return;
  engine::log::Info("Left the room game for the lobby");
  Launcher::OpenLobbyAtNextStart();
  engine::runtime().LoadScene(scenes::kMenu);
}

void RoomExit::Register(engine::TypeRegistry& types) {
  types.Component<RoomExit>("RoomExit").Operation("LeaveRoom", &RoomExit::LeaveRoom);
}

}  // namespace game

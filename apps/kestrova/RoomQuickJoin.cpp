#include "apps/kestrova/RoomQuickJoin.h"

#include <cstdio>

#include "engine/app/Engine.h"
#include "engine/app/Multiplayer.h"
#include "engine/runtime/Log.h"
#include "engine/storage/SettingsStore.h"
#include "game/Scenes.h"
#include "game/profile/StoredKeys.h"

namespace app {
namespace {

// Two games started together may each find no room and each try to create it: the one that
// loses joins, a few times at most.
constexpr int kMostAttempts = 4;

engine::net::Client& ClientOf(engine::Engine& engine) {
  return engine.multiplayer().client();
}

}  // namespace

RoomQuickJoin::RoomQuickJoin(engine::Engine& engine, std::string room)
    : engine_(engine), room_(std::move(room)) {}

RoomQuickJoin::~RoomQuickJoin() {
  ClientOf(engine_).RemoveCallbackTarget(this);
}

std::string RoomQuickJoin::GeneratedNickName(int draw) {
  char digits[16];
  std::snprintf(digits, sizeof(digits), "%04d", draw);
  return std::string("Player#") + digits;
}

bool RoomQuickJoin::Start(std::string& error) {
  // The room game builds this player's plane from the hangar's choice: without one it would
  // fly a plane with no model, so say what to do instead.
  if (engine_.settings().GetString(game::keys::SelectedPlane).empty()) {
    error = "this profile has no plane chosen yet: start once without --room and pick one in the hangar";
    return false;
  }
  engine::net::Client& client = ClientOf(engine_);
  client.AddCallbackTarget(this);
  client.SetNickName(GeneratedNickName(engine_.runtime().random().Range(0, 1000)));
  return engine_.multiplayer().Connect(error);
}

void RoomQuickJoin::OnConnectedToMaster() {
  engine::net::Client& client = ClientOf(engine_);
  if (client.InRoom() || attempts_ > 0) return;  // back from a room: the player is done here
  client.SetAutomaticallySyncScene(true);
  engine::log::Info("Joining room '{}' as {}", room_, client.NickName());
  ++attempts_;
  client.JoinRoom(room_);
}

void RoomQuickJoin::OnJoinRoomFailed(engine::net::ErrorCode code, const std::string& message) {
  if (attempts_ >= kMostAttempts || code != engine::net::ErrorCode::RoomNotFound) {
    engine::log::Error("cannot join room '{}': {}", room_, message);
    return;
  }
  ++attempts_;
  ClientOf(engine_).CreateRoom(room_);
}

void RoomQuickJoin::OnCreateRoomFailed(engine::net::ErrorCode code, const std::string& message) {
  if (attempts_ >= kMostAttempts || code != engine::net::ErrorCode::RoomExists) {
    engine::log::Error("cannot create room '{}': {}", room_, message);
    return;
  }
  ++attempts_;
  ClientOf(engine_).JoinRoom(room_);
}

void RoomQuickJoin::OnCreatedRoom() {
  created_ = true;
}

void RoomQuickJoin::OnJoinedRoom() {
  engine::net::Client& client = ClientOf(engine_);
  engine::log::Info("In room '{}' as player {}", room_,
                    client.LocalPlayer() ? client.LocalPlayer()->actorNumber : 0);
  if (created_ && client.IsMasterClient()) client.LoadLevel(game::scenes::kRoom);
}

void RoomQuickJoin::OnDisconnected(const std::string& reason) {
  engine::log::Warning("left the room service: {}", reason);
}

}  // namespace app

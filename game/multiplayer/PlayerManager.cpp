/*
 * Creates this client's plane in the room. Start keeps the network view and goes on only for the
 * copy this client owns; CreateController then picks a spawn point from the player's place and
 * sends the stored plane name along as creation data.
 */
#include "game/multiplayer/PlayerManager.h"

#include "engine/app/Engine.h"
#include "engine/app/NetworkObjects.h"
#include "engine/net/Client.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/storage/SettingsStore.h"
#include "game/multiplayer/NetPaths.h"
#include "game/multiplayer/SpawnSystem.h"
#include "game/profile/StoredKeys.h"

namespace game {
namespace {

engine::net::NetVec3 ToNet(const engine::Vec3& v) {
  return {v.x, v.y, v.z};
}
engine::net::NetQuat ToNet(const engine::Quat& q) {
  return {q.x, q.y, q.z, q.w};
}

// Throws when the object has no view or its view has no client, so callers can use both without
// checking.
engine::NetView& NetViewOf(const engine::GameObject& object) {
  auto* netView = object.GetComponent<engine::NetView>();
  if (netView == nullptr || netView->client() == nullptr)
    throw engine::NullReferenceError("'" + object.Path() + "' is not a networked object");
  return *netView;
}

}  // namespace

void PlayerManager::Start() {
  view = NetViewOf(gameObject()).view();
  if (view.IsMine()) CreateController();
}

// Counts the active players listed before the local one: with actors 2, 5 and 7 and local actor 5,
// the place is 1. Without a room, or when the local actor is not listed, it is 0.
int PlayerManager::LocalPlace() const {
  engine::net::Client& client = *NetViewOf(gameObject()).client();
  const engine::net::RoomView* room = client.CurrentRoom();
  if (room == nullptr) return 0;
  int place = 0;
  for (const engine::net::Player& player : room->ActivePlayers()) {
    if (player.actorNumber == room->localActor) return place;
    ++place;
  }
  return 0;
}

std::vector<uint8_t> PlayerManager::PlaneData(const std::string& planeName) {
  return {planeName.begin(), planeName.end()};
}

// Also registered as an operation. Ownership is checked in Start, not here, and every call
// instantiates another plane.
void PlayerManager::CreateController() {
  engine::net::Client& client = *NetViewOf(gameObject()).client();
  const engine::Transform& spawn = SpawnSystem::Instance->GetSpawnPosition(LocalPlace());
  client.Instantiate(net_paths::NetPlane(), ToNet(spawn.position()), ToNet(spawn.rotation()), 0,
                     PlaneData(engine::settings().GetString(keys::SelectedPlane)));
}

void PlayerManager::Register(engine::TypeRegistry& types) {
  types.Component<PlayerManager>("PlayerManager")
      .Operation("CreateController", &PlayerManager::CreateController);
}

}  // namespace game

/*
 * Keeps one manager alive across scene loads and has the network client create the player manager
 * at the origin each time the room scene has loaded. Awake settles which copy stays, OnEnable
 * registers that copy for client callbacks and scene loads, and OnDisable takes both registrations
 * back.
 */
#include "game/multiplayer/RoomManager.h"

#include "engine/app/Engine.h"
#include "engine/app/Multiplayer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/TypeRegistry.h"
#include "game/Scenes.h"
#include "game/multiplayer/NetPaths.h"

namespace game {

engine::Ref<RoomManager> RoomManager::Instance;

void RoomManager::Awake() {
  if (Instance) {
    // OnEnable returns early on this flag, so a copy on its way out never registers and cannot ask
    // for a second player manager.
    duplicate_ = true;
    engine::Destroy(&gameObject());
    return;
  }
  engine::runtime().DontDestroyOnLoad(gameObject());
  Instance = this;
}

void RoomManager::OnEnable() {
  if (duplicate_) return;
  runtime_ = &engine::runtime();
  client_ = &engine::multiplayer().client();
  client_->AddCallbackTarget(this);
  sceneListener_ = runtime_->AddSceneLoadedListener([this](engine::Scene& scene) { OnSceneLoaded(scene); });
}

void RoomManager::OnDisable() {
  // A duplicate gets here with no listener id and no client, so the unset runtime_ is not touched.
  if (sceneListener_ != 0) runtime_->RemoveSceneLoadedListener(sceneListener_);
  sceneListener_ = 0;
  if (client_ != nullptr) client_->RemoveCallbackTarget(this);
  client_ = nullptr;
}

void RoomManager::OnDestroy() {
  // A duplicate being destroyed must leave the surviving Instance in place.
  if (Instance.get() == this) Instance = nullptr;
}

void RoomManager::OnSceneLoaded(engine::Scene& scene) {
  if (scene.buildIndex() != scenes::kRoom || client_ == nullptr) return;
  client_->Instantiate(net_paths::PlayerManager(), {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f, 1.f}, 0, {});
}

void RoomManager::Register(engine::TypeRegistry& types) {
  types.Component<RoomManager>("RoomManager");
}

}  // namespace game

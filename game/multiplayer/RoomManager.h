#pragma once
// The persistent room manager: the first one lives for the rest of the app, a later copy
// (its scene loaded again) removes itself. Whenever the room scene has loaded it asks the
// room service for this client's networked player manager.
#include "engine/net/ClientListener.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"

namespace engine {
class Runtime;
class Scene;
class TypeRegistry;
namespace net {
class Client;
}
}  // namespace engine

namespace game {

class RoomManager : public engine::Component, public engine::net::ClientListener {
 public:
  static engine::Ref<RoomManager> Instance;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // The engine's scene-loaded notification.
  void OnSceneLoaded(engine::Scene& scene);

  static void Register(engine::TypeRegistry& types);

 private:
  engine::Runtime* runtime_ = nullptr;
  engine::net::Client* client_ = nullptr;
  int sceneListener_ = 0;
  bool duplicate_ = false;
};

}  // namespace game

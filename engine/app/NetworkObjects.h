#pragma once
// Networked objects in the scene. When the room service reports a networked object (this
// client's own or another player's, late joiners' included), the template at its resource path
// is built in the active scene with a NetView carrying the object's view id. Each frame the
// owner's objects give their pose and velocity to the client, which streams them at its fixed
// rate, and the copies of other players' objects are placed where the client's interpolation
// draws them; their rigid bodies are kinematic, so only the owner's simulation moves them.
// An object the service removes is destroyed.
//
// Only templates under "NetTemplates/" are built: the resource path comes from other players.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/net/ClientListener.h"
#include "engine/net/NetworkView.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"

namespace engine {

class Runtime;
class SceneSource;
class Resources;
class TypeRegistry;
namespace net {
class Client;
}

// The network view of a networked object's root. `observed` is the object whose motion is
// streamed and drawn (the root itself unless the template names a child, such as a plane's
// body that its flight model moves).
class NetView : public Component {
 public:
  Ref<GameObject> observed;

  uint32_t viewId() const { return viewId_; }
  int ownerActor() const { return ownerActor_; }
  const std::string& resourcePath() const { return resourcePath_; }
  const std::vector<uint8_t>& data() const { return data_; }
  // The client that reported the object; nullptr on an object that is not networked.
  net::Client* client() const { return client_; }
  net::NetworkView view() const { return net::NetworkView(client_, viewId_); }
  // True when this client created the object and so simulates it and streams its state.
  bool IsMine() const { return view().IsMine(); }
  GameObject& Observed() const;

  static void Register(TypeRegistry& types);

 private:
  friend class NetworkObjects;
  net::Client* client_ = nullptr;
  uint32_t viewId_ = 0;
  int ownerActor_ = 0;
  std::string resourcePath_;
  std::vector<uint8_t> data_;
  // The owner's last streamed position, for the velocity it streams.
  Vec3 lastPosition_{0.f};
  bool hasLastPosition_ = false;
};

class NetworkObjects : public net::ClientListener {
 public:
  static constexpr const char* kFolder = "NetTemplates/";

  NetworkObjects(Runtime& runtime, SceneSource& scenes, Resources& resources, net::Client& client);
  ~NetworkObjects() override;
  NetworkObjects(const NetworkObjects&) = delete;
  NetworkObjects& operator=(const NetworkObjects&) = delete;

  // Before the client is serviced: the owner's objects give their latest state.
  void PublishOwned(float deltaSeconds);
  // After the client is serviced: builds the objects reported since (once the room's scene is
  // the active one) and places the remote copies.
  void Update();

  // The live copy of a networked object; nullptr when it is not (or no longer) in the scene.
  GameObject* Find(uint32_t viewId) const;
  size_t LiveCount() const;

  void OnNetworkObjectCreated(const net::NetObject& object) override;
  void OnNetworkObjectDestroyed(uint32_t viewId) override;
  void OnLeftRoom() override;
  void OnDisconnected(const std::string& reason) override;

 private:
  bool SceneReady() const;
  void Build(const net::NetObject& object);
  void PlaceRemote(NetView& view) const;
  void DestroyAll();

  Runtime& runtime_;
  SceneSource& scenes_;
  Resources& resources_;
  net::Client& client_;
  std::vector<net::NetObject> pending_;
  std::map<uint32_t, Ref<NetView>> live_;
};

}  // namespace engine

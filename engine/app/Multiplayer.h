#pragma once
// The game's one connection to the room service, kept across scene loads. It reads where the
// service is from assets/config/network.json (or the server given with --server), and when the
// configured server is this machine and nobody serves there yet, it hosts the rooms itself: a
// room server on a thread of its own, bound to loopback. A second game on the same machine then
// finds the port taken and joins the first one's rooms.
//
// The engine services the client once per frame, before the scene's components run, so the
// room service's callbacks reach the game on the main thread. A room-wide scene load from the
// room's master loads the scene of that build index here. When a configured server on another
// machine cannot be reached, the game hosts the rooms itself instead.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/Client.h"
#include "engine/net/ConnectionSettings.h"

namespace engine {

namespace net {
class ServerThread;
}

class Multiplayer {
 public:
  // sceneLoader loads a scene by build index at the end of the frame.
  Multiplayer(const std::filesystem::path& assetsRoot, std::function<void(int)> sceneLoader);
  ~Multiplayer();
  Multiplayer(const Multiplayer&) = delete;
  Multiplayer& operator=(const Multiplayer&) = delete;

  net::Client& client() { return *client_; }
  const net::ConnectionSettings& connectionSettings() const { return settings_; }

  // "HOST:PORT" from the command line; the game then never hosts rooms itself. False with
  // error set when malformed.
  bool SetServerOverride(std::string_view hostPort, std::string& error);

  // Connects with the connection settings, first starting the rooms on this machine when the
  // settings name a loopback server nobody runs yet. Does nothing while connected or
  // connecting. False (with error set) when no connection could even be started.
  bool Connect(std::string& error);
  // True while this game hosts the rooms itself.
  bool HostsRooms() const;
  // The loopback port the hosted rooms listen on; 0 when not hosting.
  uint16_t HostedPort() const;

  // Called by the engine once per frame.
  void Service();

 private:
  bool StartHostedServer(std::string& error);

  net::ConnectionSettings settings_;
  bool overridden_ = false;
  bool fallBackToHosting_ = false;
  std::unique_ptr<net::Client> client_;
  std::unique_ptr<net::ServerThread> hosted_;
};

}  // namespace engine

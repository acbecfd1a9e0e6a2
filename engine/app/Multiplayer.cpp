/*
 * Keeps one client connection and, when needed, a room server on a thread of this process. Connect
 * decides whether to host first or to try a remote server, and Service, called every frame,
 * carries out the fallback to hosting if that remote attempt ends in disconnection. A server
 * override turns both kinds of hosting off.
 */
#include "engine/app/Multiplayer.h"

#include "engine/net/ServerThread.h"
#include "engine/runtime/Log.h"

namespace engine {
namespace {

bool IsLoopbackHost(const std::string& host) {
  return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

}  // namespace

Multiplayer::Multiplayer(const std::filesystem::path& assetsRoot, std::function<void(int)> sceneLoader)
    : settings_(net::LoadConnectionSettings(assetsRoot)), client_(std::make_unique<net::Client>()) {
  client_->SetSceneLoader(std::move(sceneLoader));
}

Multiplayer::~Multiplayer() {
  // Say goodbye before the hosted rooms close, so nothing waits for a timeout.
  client_->Disconnect();
  client_.reset();
  if (hosted_) hosted_->Stop();
}

// A malformed address returns before the flag is set, so hosting stays possible.
bool Multiplayer::SetServerOverride(std::string_view hostPort, std::string& error) {
  if (!net::ApplyServerOverride(hostPort, settings_, error)) return false;
  overridden_ = true;
  return true;
}

bool Multiplayer::HostsRooms() const {
  return hosted_ != nullptr && hosted_->Running();
}

uint16_t Multiplayer::HostedPort() const {
  return HostsRooms() ? hosted_->Port() : 0;
}

bool Multiplayer::StartHostedServer(std::string& error) {
  net::ServerOptions options;
  options.bindAddress = "127.0.0.1";
  options.port = settings_.port;
  options.appId = settings_.appId;
  options.appVersion = settings_.appVersion;
  // Kept in a local until Start succeeds, so a failed start leaves hosted_ as it was.
  auto server = std::make_unique<net::ServerThread>();
  if (!server->Start(options, error)) return false;
  hosted_ = std::move(server);
  log::Info("Hosting rooms on 127.0.0.1:{}", hosted_->Port());
  return true;
}

bool Multiplayer::Connect(std::string& error) {
  // A connection still being made counts as success here.
  if (client_->State() != net::ClientState::Disconnected) return true;
  if (!overridden_ && IsLoopbackHost(settings_.host) && !HostsRooms()) {
    // A taken port means another game (or a standalone server) on this machine already serves
    // the rooms: join it.
    std::string why;
    if (!StartHostedServer(why)) log::Info("Joining the rooms already served on this machine ({})", why);
  }
  // A configured server elsewhere that never answers: the rooms are hosted here instead.
  fallBackToHosting_ = !overridden_ && !IsLoopbackHost(settings_.host);
  // The fallback flag is set before this call, so Service can act on it however the attempt ends.
  if (client_->ConnectUsingSettings(settings_)) return true;
  error = "cannot connect to " + settings_.host + ":" + std::to_string(settings_.port);
  return false;
}

void Multiplayer::Service() {
  client_->Service();
  const net::ClientState state = client_->State();
  // Any other state means the server answered, so a later drop does not start hosting.
  if (state != net::ClientState::Connecting && state != net::ClientState::Disconnected)
    fallBackToHosting_ = false;
  if (!fallBackToHosting_ || state != net::ClientState::Disconnected) return;
  // Cleared before the attempt, so hosting is tried once and not again every frame.
  fallBackToHosting_ = false;
  log::Warning("{}:{} cannot be reached: hosting the rooms on this machine", settings_.host, settings_.port);
  // The port stays as configured; a later Connect now sees a loopback host and takes the local
  // path.
  settings_.host = "127.0.0.1";
  std::string error;
  if (!StartHostedServer(error) || !client_->ConnectUsingSettings(settings_))
    log::Error("cannot host the rooms on this machine: {}", error);
}

}  // namespace engine

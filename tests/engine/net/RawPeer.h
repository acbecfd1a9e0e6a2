#pragma once
// A client below the client library: it speaks the wire protocol by hand, so tests can send
// what an honest client never would.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/net/Messages.h"
#include "engine/net/backend/Codec.h"
#include "engine/net/backend/NetHost.h"

namespace nettest {

using namespace engine::net;

class RawPeer {
 public:
  explicit RawPeer(const std::string& localAddress = "127.0.0.1", size_t peers = 1) {
    HostSettings hs;
    hs.bindAddress = localAddress;
    hs.maxPeers = peers;
    hs.maxPacketBytes = 1 << 20;
    std::string error;
    host_ = NetHost::Create(hs, error);
    EXPECT_TRUE(host_) << error;
  }

  // Connects at the transport level only.
  bool Connect(uint16_t port, double seconds = 3) {
    auto peer = host_->Connect("127.0.0.1", port);
    if (!peer) return false;
    server_ = *peer;
    return Await([&](const HostEvent& e) { return e.kind == HostEvent::Kind::Connected; }, seconds);
  }

  // Connects and introduces itself as an honest client would.
  bool Introduce(uint16_t port, const std::string& nick) {
    if (!Connect(port)) return false;
    Send(msg::Hello{"kestrova", "test", nick, ""});
    return AwaitMessage<msg::Welcome>().has_value();
  }

  bool JoinRoom(const std::string& room) {
    Send(msg::JoinRoom{room, false, {}});
    auto joined = AwaitMessage<msg::RoomJoined>();
    if (joined) actor = joined->localActor;
    return joined.has_value();
  }

  void Send(const msg::Message& m, Channel channel = Channel::Reliable) {
    SendBytes(codec::Encode(m), channel);
  }
  void SendBytes(const std::vector<uint8_t>& bytes, Channel channel = Channel::Reliable) {
    host_->Send(server_, channel, bytes);
    host_->Flush();
  }

  // Waits for the first message of type T, keeping the others for later looks.
  template <class T>
  std::optional<T> AwaitMessage(double seconds = 3) {
    std::optional<T> found;
    Await(
        [&](const HostEvent& e) {
          if (e.kind != HostEvent::Kind::Received) return false;
          auto m = codec::Decode(e.data.data(), e.data.size());
          if (!m) return false;
          if (auto* t = std::get_if<T>(&*m)) {
            found = *t;
            return true;
          }
          seen.push_back(*m);
          return false;
        },
        seconds);
    return found;
  }

  // True when the server closed the connection within the time.
  bool AwaitDisconnect(double seconds = 3) {
    return Await([](const HostEvent& e) { return e.kind == HostEvent::Kind::Disconnected; }, seconds);
  }

  NetHost& Host() { return *host_; }
  PeerId Server() const { return server_; }

  int actor = 0;
  std::vector<msg::Message> seen;

 private:
  template <class F>
  bool Await(F&& match, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    HostEvent e;
    while (std::chrono::steady_clock::now() < until) {
      while (host_->Poll(e, 1)) {
        if (match(e)) return true;
      }
    }
    return false;
  }

  std::unique_ptr<NetHost> host_;
  PeerId server_ = 0;
};

}  // namespace nettest

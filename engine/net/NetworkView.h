#pragma once
// A networked object's handle on a client: its view id and whether it belongs to this client.
#include <cstdint>

#include "engine/net/Client.h"

namespace engine::net {

class NetworkView {
 public:
  NetworkView() = default;
  NetworkView(const Client* client, uint32_t viewId) : client_(client), viewId_(viewId) {}

  uint32_t ViewId() const { return viewId_; }
  bool IsValid() const { return client_ && client_->FindObject(viewId_); }
  // True when this client created the object and so flies it and streams its state.
  bool IsMine() const { return client_ && client_->IsMine(viewId_); }
  int OwnerActor() const {
    const NetObject* o = client_ ? client_->FindObject(viewId_) : nullptr;
    return o ? o->ownerActor : 0;
  }

 private:
  const Client* client_ = nullptr;
  uint32_t viewId_ = 0;
};

}  // namespace engine::net

// The directory of a server that serves its lobby alone: it knows no other server, so every
// name this server does not hold itself is free and there are no other rooms to list.
#include "engine/net/RoomDirectory.h"

namespace engine::net {
namespace {

class InProcessDirectory final : public RoomDirectory {
 public:
  bool Start(const ServerEntry&, std::string&) override { return true; }
  void Stop() override {}
  void SetLoad(int, int) override {}
  std::optional<bool> Claim(const std::string&, uint64_t) override { return true; }
  void Publish(const RoomInfo&) override {}
  void Withdraw(const std::string&) override {}
  std::vector<DirectoryEvent> Poll() override { return {}; }
  bool Busy() const override { return false; }
  bool Shared() const override { return false; }
};

}  // namespace

std::unique_ptr<RoomDirectory> MakeInProcessDirectory() {
  return std::make_unique<InProcessDirectory>();
}

}  // namespace engine::net

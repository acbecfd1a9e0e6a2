#pragma once
// The attribution client the game ships with: nothing leaves the device; it records and logs
// its calls. Calls() holds the key in full, for tests; the log shows it masked.
#include <string>
#include <vector>

#include "engine/services/Attribution.h"
#include "engine/services/CallLog.h"

namespace engine::services {

class LocalAttribution final : public IAttribution {
 public:
  void Init(std::string_view key) override;
  void Connect() override;

  // "Init(<key>)", "Connect()", in order.
  std::vector<std::string> Calls() const { return calls_.Calls(); }
  void ClearCalls() { calls_.Clear(); }

 private:
  CallLog calls_;
  bool hasClient_ = false;
};

}  // namespace engine::services

#pragma once
// The install-attribution service. The game obtains its client for the attribution key and
// asks it to connect, again whenever the app returns to the foreground in the menu.
// Main thread only.
#include <string_view>

namespace engine::services {

class IAttribution {
 public:
  virtual ~IAttribution() = default;
  // Obtains the service's client for this key; repeated calls with a key are harmless.
  virtual void Init(std::string_view key) = 0;
  virtual void Connect() = 0;
};

}  // namespace engine::services

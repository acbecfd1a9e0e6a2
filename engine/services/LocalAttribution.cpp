/*
 * Init sets the one flag that decides whether Connect logs a connection or just a warning. Connect
 * is recorded before that test, so a call made too early still shows in Calls().
 */
#include "engine/services/LocalAttribution.h"

#include "engine/runtime/Log.h"
#include "engine/services/ServiceConfig.h"

namespace engine::services {

void LocalAttribution::Init(std::string_view key) {
  calls_.Add("Init(" + std::string(key) + ")");
  hasClient_ = true;
  log::Info("attribution: client for key {}", MaskSecret(key));
}

void LocalAttribution::Connect() {
  calls_.Add("Connect()");
  if (!hasClient_) {
    log::Warning("attribution: connect before the client was obtained");
    return;
  }
  log::Info("attribution: connect (local: nothing is sent)");
}

}  // namespace engine::services

#include "engine/services/testing/ScriptedServices.h"

namespace engine::services::testing {
namespace {
template <class T, class Interface>
T* Install(std::unique_ptr<Interface>& slot) {
  auto service = std::make_unique<T>();
  T* raw = service.get();
  slot = std::move(service);
  return raw;
}
}  // namespace

ScriptedServices MakeScriptedServices(const ServiceConfig& config) {
  ScriptedServices s;
  s.hub.config = config;
  s.ads = Install<ScriptedAdService>(s.hub.ads);
  s.analytics = Install<RecordingAnalytics>(s.hub.analytics);
  s.attribution = Install<LocalAttribution>(s.hub.attribution);
  s.push = Install<LocalPushNotifications>(s.hub.push);
  s.appServices = Install<ScriptedAppServices>(s.hub.appServices);
  return s;
}

}  // namespace engine::services::testing

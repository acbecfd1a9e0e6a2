/*
 * Fills a hub's service slots with test doubles while keeping a concrete pointer to each double,
 * so a test can script or inspect what the game sees only through interfaces. The hub owns the
 * services; the pointers are plain observers.
 */
#include "engine/services/testing/ScriptedServices.h"

namespace engine::services::testing {
namespace {
template <class T, class Interface>
T* Install(std::unique_ptr<Interface>& slot) {
  auto service = std::make_unique<T>();
  // Taken before the move, which leaves `service` null.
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

std::unique_ptr<ServiceHub> MakeScriptedHub(const ServiceConfig& config, ScriptedAdService** ads,
                                            RecordingAnalytics** analytics) {
  ScriptedServices scripted = MakeScriptedServices(config);
  if (ads != nullptr) *ads = scripted.ads;
  if (analytics != nullptr) *analytics = scripted.analytics;
  // This moves the hub's unique_ptrs, not the services they own, so the pointers handed out above
  // still hold.
  return std::make_unique<ServiceHub>(std::move(scripted.hub));
}

}  // namespace engine::services::testing

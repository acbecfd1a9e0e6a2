#pragma once
// A service hub of test doubles for tests of the game: scripted ads and app services,
// analytics in memory, and the local attribution and push clients (which record their calls).
// The typed pointers point into the hub and stay valid while it lives.
#include <memory>

#include "engine/services/LocalAttribution.h"
#include "engine/services/LocalPushNotifications.h"
#include "engine/services/ServiceHub.h"
#include "engine/services/testing/RecordingAnalytics.h"
#include "engine/services/testing/ScriptedAdService.h"
#include "engine/services/testing/ScriptedAppServices.h"

namespace engine::services::testing {

struct ScriptedServices {
  ServiceHub hub;
  ScriptedAdService* ads = nullptr;
  RecordingAnalytics* analytics = nullptr;
  LocalAttribution* attribution = nullptr;
  LocalPushNotifications* push = nullptr;
  ScriptedAppServices* appServices = nullptr;
};

// `config` is what the game reads from hub.config (load it with LoadServiceConfig).
ScriptedServices MakeScriptedServices(const ServiceConfig& config);

// The same hub on the heap, as a runtime takes it, telling the caller where its scripted ads
// and analytics are (either pointer may be null when a test does not look at them).
std::unique_ptr<ServiceHub> MakeScriptedHub(const ServiceConfig& config, ScriptedAdService** ads,
                                            RecordingAnalytics** analytics = nullptr);

}  // namespace engine::services::testing

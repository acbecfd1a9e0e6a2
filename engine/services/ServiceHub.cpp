/*
 * Builds the shipped services and drives the ad side each frame. The house ad service is reached
 * by two pointers: ads owns it and houseAds only observes it, so whoever replaces ads must reset
 * houseAds as well.
 */
#include "engine/services/ServiceHub.h"

#include "engine/services/HouseAdService.h"
#include "engine/services/JsonLinesAnalytics.h"
#include "engine/services/LocalAppServices.h"
#include "engine/services/LocalAttribution.h"
#include "engine/services/LocalPushNotifications.h"

namespace engine::services {

void ServiceHub::Update(float unscaledSeconds) {
  if (houseAds) houseAds->Advance(unscaledSeconds);
  Pump();
}

bool ServiceHub::CoversTheGame() const {
  return houseAds != nullptr && houseAds->ActiveOverlay() != nullptr;
}

void ServiceHub::Pump() {
  if (ads) ads->Pump();
}

ServiceHub MakeLocalServices(const ServiceConfig& config, const std::filesystem::path& dataFolder) {
  ServiceHub hub;
  hub.config = config;
  auto houseAds = std::make_unique<HouseAdService>(config.houseAds);
  // The raw pointer is taken before the move empties the local one. It stays valid when the hub is
  // returned, since the service itself lives on the heap.
  hub.houseAds = houseAds.get();
  hub.ads = std::move(houseAds);
  hub.analytics = std::make_unique<JsonLinesAnalytics>(dataFolder / "analytics.jsonl");
  hub.attribution = std::make_unique<LocalAttribution>();
  hub.push = std::make_unique<LocalPushNotifications>();
  hub.appServices = std::make_unique<LocalAppServices>();
  return hub;
}

}  // namespace engine::services

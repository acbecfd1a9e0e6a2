#pragma once
// All outside services of the game, owned in one place and handed to the game at start-up.
#include <filesystem>
#include <memory>

#include "engine/services/AdService.h"
#include "engine/services/Analytics.h"
#include "engine/services/AppServices.h"
#include "engine/services/Attribution.h"
#include "engine/services/PushNotifications.h"
#include "engine/services/ServiceConfig.h"

namespace engine::services {

class HouseAdService;

struct ServiceHub {
  ServiceConfig config;  // the keys the game passes when it starts each service
  std::unique_ptr<IAdService> ads;
  std::unique_ptr<IAnalytics> analytics;
  std::unique_ptr<IAttribution> attribution;
  std::unique_ptr<IPushNotifications> push;
  std::unique_ptr<IAppServices> appServices;
  // The house service behind `ads`, whose overlay the renderer draws and the runtime
  // advances; null when another ad service is plugged in.
  HouseAdService* houseAds = nullptr;

  // Once per frame on the main thread, with the frame's real (unscaled) time: plays the house
  // overlay on, then delivers the services' queued events, so an advertisement that ends this
  // frame reports it this frame. Runs at any time scale, 0 included.
  void Update(float unscaledSeconds);
  // Only delivers the queued events.
  void Pump();
  // A full-screen advertisement is on screen: the game behind it stands still, as a phone
  // pauses an app that an advertisement covers.
  bool CoversTheGame() const;
};

// The services the game ships with: house ads, analytics lines in
// <dataFolder>/analytics.jsonl, and local attribution, push and app-services clients.
ServiceHub MakeLocalServices(const ServiceConfig& config, const std::filesystem::path& dataFolder);

}  // namespace engine::services

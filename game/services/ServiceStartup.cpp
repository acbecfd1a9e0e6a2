/*
 * Starts the outside services through the shared service hub, taking the attribution key and the
 * push application id from its configuration. The class keeps no state, so each step looks the hub
 * up again. The dependency check is the one step whose outcome is handled in a continuation,
 * OnDependencyCheck; the push start goes ahead without using its result.
 */
#include "game/services/ServiceStartup.h"

#include "engine/app/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/services/ServiceHub.h"
#include "game/services/GameAnalytics.h"

namespace game {

namespace svc = engine::services;

void ServiceStartup::StartServices() {
  ConnectAttribution();
  CheckAppServices();
  StartPushNotifications();
}

void ServiceStartup::ConnectAttribution() {
  svc::ServiceHub& hub = engine::serviceHub();
  hub.attribution->Init(hub.config.attributionKey);
  hub.attribution->Connect();
  hub.attribution->Connect();
}

void ServiceStartup::CheckAppServices() {
  // The service outlives every check it started (it waits for them when it goes).
  svc::IAppServices* appServices = engine::serviceHub().appServices.get();
  // The pointer is captured by value, so the continuation need not look up the service hub from
  // whichever thread runs it.
  appServices->CheckAndFixDependenciesAsync(
      [appServices](svc::DependencyStatus status) { OnDependencyCheck(*appServices, status); });
}

void ServiceStartup::OnDependencyCheck(svc::IAppServices& appServices, svc::DependencyStatus status) {
  if (status == svc::DependencyStatus::Available) {
    appServices.DefaultInstance();
    return;
  }
  engine::log::Error("Could not resolve all app-services dependencies: {} ({})", svc::ToString(status),
                     static_cast<int>(status));
}

void ServiceStartup::StartPushNotifications() {
  svc::ServiceHub& hub = engine::serviceHub();
  svc::IPushNotifications& push = *hub.push;
  push.StartInit(hub.config.pushAppId, "");
  push.SetNotificationOpenedHandler([](const svc::OpenedNotification&) {});
  push.SetStartOptions({.autoPrompt = false, .inAppLaunchUrl = false});
  push.EndInit();
  push.SetInFocusDisplay(svc::InFocusDisplay::Notification);
  // With autoPrompt off, this call is what asks for the permission.
  push.PromptForPermission([](bool) {});
}

void ServiceStartup::InitializeAnalytics() {
  engine::serviceHub().analytics->Initialize();
}

void ServiceStartup::SendGameStart() {
  engine::serviceHub().analytics->Progression(svc::ProgressionStatus::Start, events::USER_FLOW,
                                              events::GAME_START);
}

void ServiceStartup::OnApplicationPause(bool paused) {
  // Runs Init with the configured key again as well as connecting, since ConnectAttribution does
  // both.
  if (!paused) ConnectAttribution();
}

}  // namespace game

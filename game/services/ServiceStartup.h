#pragma once
// The start-up of the outside services that the menu controller runs each time the menu
// scene starts. None of them feeds anything back into the game.
//
// How the menu controller uses it:
//   when created, after its own menu set-up:  ServiceStartup::StartServices();
//   before its first frame, after asking for its banner:  ServiceStartup::InitializeAnalytics();
//     and at the end of that same step:                   ServiceStartup::SendGameStart();
//   OnApplicationPause(paused):               ServiceStartup::OnApplicationPause(paused);
#include "engine/services/AppServices.h"

namespace game {

class ServiceStartup {
 public:
  // ConnectAttribution, the app-services check, then the push-notification start, in order.
  static void StartServices();

  // The attribution client for the configured key, asked to connect twice in a row.
  static void ConnectAttribution();
  // Starts the app services' check of their dependencies without waiting for it. The
  // continuation may run on another thread, so it touches only that service and the log:
  // with the success status it takes the default application instance, otherwise it logs
  // one error line with the status.
  static void CheckAppServices();
  // Push notifications: start with the configured application id and no sender project, a
  // handler for opened notifications that does nothing, no automatic permission prompt and no
  // in-app launch address, shown as system notifications while the game is in front, then the
  // permission asked for (the answer is not used).
  static void StartPushNotifications();

  static void InitializeAnalytics();
  // Start "USER_FLOW" "GAME_START".
  static void SendGameStart();
  // Coming back to the foreground connects attribution again; going away does nothing.
  static void OnApplicationPause(bool paused);

  // What the app-services check's continuation does with the outcome.
  static void OnDependencyCheck(engine::services::IAppServices& appServices,
                                engine::services::DependencyStatus status);
};

}  // namespace game

#pragma once
// The push-notification client the game ships with: no notifications arrive; it records and
// logs its calls. The desktop has no notification permission to ask for, so the permission
// prompt is answered "accepted" at once. Calls() holds the application id in full, for tests;
// the log shows it masked.
#include <string>
#include <vector>

#include "engine/services/CallLog.h"
#include "engine/services/PushNotifications.h"

namespace engine::services {

class LocalPushNotifications final : public IPushNotifications {
 public:
  void StartInit(std::string_view appId, std::string_view senderProjectNumber) override;
  void SetNotificationOpenedHandler(NotificationOpenedHandler handler) override;
  void SetStartOptions(const PushStartOptions& options) override;
  void EndInit() override;
  void SetInFocusDisplay(InFocusDisplay display) override;
  void PromptForPermission(PermissionHandler handler) override;

  // E.g. "StartInit(<id>, )", "SetStartOptions(autoPrompt=off, inAppLaunchUrl=off)".
  std::vector<std::string> Calls() const { return calls_.Calls(); }
  void ClearCalls() { calls_.Clear(); }

  bool Initialized() const { return initialized_; }
  const PushStartOptions& StartOptions() const { return options_; }
  InFocusDisplay InFocus() const { return inFocus_; }

 private:
  CallLog calls_;
  bool starting_ = false;
  bool initialized_ = false;
  PushStartOptions options_;
  InFocusDisplay inFocus_ = InFocusDisplay::InAppAlert;
  NotificationOpenedHandler openedHandler_;
};

}  // namespace engine::services

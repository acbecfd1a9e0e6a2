/*
 * Tracks a two-step start: StartInit raises starting_, and EndInit trades it for initialized_. The
 * setters store their value without checking that order. Each call is recorded before any state
 * changes, so one made out of order appears in Calls() too.
 */
#include "engine/services/LocalPushNotifications.h"

#include <fmt/format.h>

#include "engine/runtime/Log.h"
#include "engine/services/ServiceConfig.h"

namespace engine::services {

std::string_view ToString(InFocusDisplay display) {
  switch (display) {
    case InFocusDisplay::None:
      return "None";
    case InFocusDisplay::InAppAlert:
      return "InAppAlert";
    case InFocusDisplay::Notification:
      return "Notification";
  }
  return "Unknown";
}

namespace {
const char* OnOff(bool on) {
  return on ? "on" : "off";
}
}  // namespace

void LocalPushNotifications::StartInit(std::string_view appId, std::string_view senderProjectNumber) {
  calls_.Add(fmt::format("StartInit({}, {})", appId, senderProjectNumber));
  // initialized_ is left alone, so starting again after a finished start keeps Initialized() true
  // throughout.
  starting_ = true;
  log::Info("push: start init, application id {}, sender project {}", MaskSecret(appId),
            senderProjectNumber.empty() ? "none" : "set");
}

void LocalPushNotifications::SetNotificationOpenedHandler(NotificationOpenedHandler handler) {
  calls_.Add("SetNotificationOpenedHandler()");
  openedHandler_ = std::move(handler);
  log::Info("push: opened-notification handler set");
}

void LocalPushNotifications::SetStartOptions(const PushStartOptions& options) {
  calls_.Add(fmt::format("SetStartOptions(autoPrompt={}, inAppLaunchUrl={})", OnOff(options.autoPrompt),
                         OnOff(options.inAppLaunchUrl)));
  options_ = options;
  log::Info("push: automatic permission prompt {}, in-app launch address {}", OnOff(options.autoPrompt),
            OnOff(options.inAppLaunchUrl));
}

void LocalPushNotifications::EndInit() {
  calls_.Add("EndInit()");
  // The first EndInit clears starting_, so a second one without a new StartInit also ends here,
  // with initialized_ unchanged.
  if (!starting_) {
    log::Warning("push: end init without start init");
    return;
  }
  starting_ = false;
  initialized_ = true;
  log::Info("push: initialized (local: no notifications arrive)");
}

void LocalPushNotifications::SetInFocusDisplay(InFocusDisplay display) {
  calls_.Add(fmt::format("SetInFocusDisplay({})", ToString(display)));
  inFocus_ = display;
  log::Info("push: in-focus display {}", ToString(display));
}

void LocalPushNotifications::PromptForPermission(PermissionHandler handler) {
  calls_.Add("PromptForPermission()");
  log::Info("push: permission prompt (local: accepted)");
  // The handler runs before this call returns, so the caller must have its own state ready first.
  // An empty handler is skipped, because calling an empty std::function throws.
  if (handler) handler(true);
}

}  // namespace engine::services

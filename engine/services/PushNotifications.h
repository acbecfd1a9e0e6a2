#pragma once
// The push-notification service. The menu starts it in steps: StartInit, the opened-
// notification handler, the start options, EndInit, the in-focus display, then the permission
// prompt. Main thread only; handlers are called on the main thread.
#include <functional>
#include <string>
#include <string_view>

namespace engine::services {

struct PushStartOptions {
  bool autoPrompt = true;      // ask for the notification permission on start by itself
  bool inAppLaunchUrl = true;  // open a notification's launch address inside the app
  bool operator==(const PushStartOptions&) const = default;
};

// How a notification arriving while the app is in the foreground is shown.
enum class InFocusDisplay { None, InAppAlert, Notification };
std::string_view ToString(InFocusDisplay display);

struct OpenedNotification {
  std::string id;
  std::string title;
  std::string body;
  std::string launchUrl;
};

using NotificationOpenedHandler = std::function<void(const OpenedNotification&)>;
using PermissionHandler = std::function<void(bool accepted)>;

class IPushNotifications {
 public:
  virtual ~IPushNotifications() = default;
  // Begins initialization; an empty sender project number means none.
  virtual void StartInit(std::string_view appId, std::string_view senderProjectNumber) = 0;
  virtual void SetNotificationOpenedHandler(NotificationOpenedHandler handler) = 0;
  virtual void SetStartOptions(const PushStartOptions& options) = 0;
  virtual void EndInit() = 0;
  virtual void SetInFocusDisplay(InFocusDisplay display) = 0;
  // Asks the player for the permission; the handler receives the answer.
  virtual void PromptForPermission(PermissionHandler handler) = 0;
};

}  // namespace engine::services

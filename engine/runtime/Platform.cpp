/*
 * Keeps three process-wide settings: the platform the app acts as, the link handler and the sleep
 * timeout. Each lives in a function-local static behind an accessor, so it is set up on first use,
 * whatever order other globals are built in. The platform and handler setters return the old
 * value, which lets a caller put it back afterwards.
 */
#include "engine/runtime/Platform.h"

#include <utility>

#include "engine/runtime/Log.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace engine::platform {
namespace {

constexpr Platform BuildTarget() {
#if defined(__ANDROID__)
  return Platform::Android;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
  return Platform::IOS;
#else
  return Platform::Desktop;
#endif
}

Platform& CurrentPlatform() {
  static Platform current = BuildTarget();
  return current;
}

LinkHandler& CurrentHandler() {
  static LinkHandler handler;
  return handler;
}

}  // namespace

Platform Current() {
  return CurrentPlatform();
}

Platform SetCurrent(Platform p) {
  return std::exchange(CurrentPlatform(), p);
}

void OpenURL(std::string_view url) {
  // The handler takes a std::string, so the view is copied once, for the handler and the log line
  // alike.
  const std::string link(url);
  if (!CurrentHandler()) {
    log::Info("link \"{}\" not opened: no link handler", link);
    return;
  }
  CurrentHandler()(link);
}

LinkHandler SetLinkHandler(LinkHandler handler) {
  return std::exchange(CurrentHandler(), std::move(handler));
}

namespace {
int& StoredSleepTimeout() {
  static int timeout = kSystemSetting;
  return timeout;
}
}  // namespace

void SetSleepTimeout(int seconds) {
  StoredSleepTimeout() = seconds;
}

int SleepTimeout() {
  return StoredSleepTimeout();
}

const char* Name(Platform p) {
  switch (p) {
    case Platform::Android:
      return "Android";
    case Platform::IOS:
      return "IOS";
    case Platform::Desktop:
      break;
  }
  // Outside the switch, so a value that matches no case still gets a string.
  return "Desktop";
}

}  // namespace engine::platform
